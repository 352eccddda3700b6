#pragma once

#include "platform/data/FetchRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Context;
class FetchedResultsController;
class ManagedObject;

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

// Hears how the results changed, between a will-change and a did-change call. Indexes name
// positions in the one section: deletions and moves their old place, insertions and moves
// their new one.
class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController&) {}
    virtual void didChangeObject(FetchedResultsController&, const std::shared_ptr<ManagedObject>& /*object*/,
        std::optional<size_t> /*oldIndex*/, FetchedResultsChangeType /*type*/, std::optional<size_t> /*newIndex*/)
    {
    }
    virtual void controllerDidChangeContent(FetchedResultsController&) {}
};

// The objects of one fetch request in one section, kept up to date with the context: after
// every turn in which the context changed, the request runs again and the delegate hears
// the objects that came, went, moved or changed in place. Made as a shared object; main
// thread only.
class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
public:
    FetchedResultsController(FetchRequest request, std::shared_ptr<Context> context);

    std::shared_ptr<FetchedResultsControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<FetchedResultsControllerDelegate> delegate) { _delegate = std::move(delegate); }

    // Runs the request and starts following the context; false, with the results empty,
    // when the request cannot run.
    bool performFetch(std::optional<foundation::Error>* error = nullptr);
    const std::vector<std::shared_ptr<ManagedObject>>& fetchedObjects() const { return _objects; }
    // Null past the results.
    std::shared_ptr<ManagedObject> objectAtIndex(size_t index) const;

private:
    void contextChanged(const std::vector<std::shared_ptr<ManagedObject>>& updated);

    FetchRequest _request;
    std::weak_ptr<Context> _context;
    std::weak_ptr<FetchedResultsControllerDelegate> _delegate;
    std::vector<std::shared_ptr<ManagedObject>> _objects;
    foundation::ObservationToken _observation;
};

} // namespace data
