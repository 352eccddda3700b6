/*
 * Keeps the result of a fetch request and tells a delegate how it changes. performFetch fills the
 * results and registers with the context; each change report then runs the request again, compares
 * old and new results by object identity, and sends the differences between a will-change and a
 * did-change call. Context and delegate are held weakly, so the controller keeps neither alive.
 */
#include "platform/data/FetchedResultsController.h"

#include "platform/data/Context.h"

#include <algorithm>
#include <unordered_map>

namespace data {

namespace {

using Objects = std::vector<std::shared_ptr<ManagedObject>>;

std::unordered_map<const ManagedObject*, size_t> positions(const Objects& objects)
{
    std::unordered_map<const ManagedObject*, size_t> found;
    for (size_t i = 0; i < objects.size(); ++i)
        found.emplace(objects[i].get(), i);
    return found;
}

} // namespace

FetchedResultsController::FetchedResultsController(FetchRequest request, std::shared_ptr<Context> context)
    : _request(std::move(request))
    , _context(std::move(context))
{
}

bool FetchedResultsController::performFetch(std::optional<foundation::Error>* error)
{
    auto context = _context.lock();
    if (!context)
        return false;
    std::optional<foundation::Error> failure;
    _objects = context->executeFetchRequest(_request, &failure);
    if (error)
        *error = failure;
    // The block holds the controller weakly, so being registered does not keep it alive. The
    // controller must already be owned by a shared pointer, or the weak pointer is empty and no
    // change arrives. A repeated performFetch replaces the earlier token.
    _observation = context->addChangeObserver([weak = weak_from_this()](const ContextChanges& changes) {
        if (auto self = weak.lock())
            self->contextChanged(changes.updated);
    });
    return !failure;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndex(size_t index) const
{
    return index < _objects.size() ? _objects[index] : nullptr;
}

// The objects kept in both results are moved when their order among the kept ones changed;
// the others are inserted or deleted. An object updated in place is reported as updated.
void FetchedResultsController::contextChanged(const Objects& updated)
{
    auto context = _context.lock();
    if (!context)
        return;
    // The old results stay owned while the request runs again. A row in both results is therefore
    // the same object at the same address, which is what makes comparing by pointer valid.
    Objects before = std::move(_objects);
    _objects = context->executeFetchRequest(_request);
    auto oldPositions = positions(before);
    auto newPositions = positions(_objects);

    struct Change {
        std::shared_ptr<ManagedObject> object;
        std::optional<size_t> oldIndex;
        FetchedResultsChangeType type;
        std::optional<size_t> newIndex;
    };
    std::vector<Change> changes;
    Objects keptBefore;
    for (size_t i = 0; i < before.size(); ++i) {
        if (newPositions.count(before[i].get()))
            keptBefore.push_back(before[i]);
        else
            changes.push_back({before[i], i, FetchedResultsChangeType::Delete, std::nullopt});
    }
    size_t kept = 0;
    for (size_t i = 0; i < _objects.size(); ++i) {
        const auto& object = _objects[i];
        auto old = oldPositions.find(object.get());
        if (old == oldPositions.end()) {
            changes.push_back({object, std::nullopt, FetchedResultsChangeType::Insert, i});
            continue;
        }
        // Only kept objects advance the counter, so insertions and deletions cause no moves. From
        // A, B, C, D to B, A, X, D the kept list is A, B, D: C is deleted at 2, B moves from 1 to
        // 0, A from 0 to 1, X is inserted at 2, and D stays. An object that both moved and was
        // updated is reported as a move only.
        if (keptBefore[kept++] != object)
            changes.push_back({object, old->second, FetchedResultsChangeType::Move, i});
        else if (std::find(updated.begin(), updated.end(), object) != updated.end())
            changes.push_back({object, old->second, FetchedResultsChangeType::Update, i});
    }
    auto delegate = _delegate.lock();
    if (changes.empty() || !delegate)
        return;
    // Holds the controller until the last call, whatever a callback releases. The delegate already
    // sees the new results in the will-change call.
    auto keepAlive = shared_from_this();
    delegate->controllerWillChangeContent(*this);
    for (const auto& change : changes)
        delegate->didChangeObject(*this, change.object, change.oldIndex, change.type, change.newIndex);
    delegate->controllerDidChangeContent(*this);
}

} // namespace data
