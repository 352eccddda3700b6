/*
 * Names the files of outgoing messages and writes them into the current container's Outbox folder.
 * A caller gets one name and passes it to write for each file of the message, changing only the
 * extension.
 */
#include "platform/social/Outbox.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"

namespace social {

std::string Outbox::newMessageName(std::string_view kind)
{
    foundation::DateFormatter formatter;
    formatter.setLocale(foundation::Locale::posix());
    formatter.setTimeZone(foundation::TimeZone::utc());
    formatter.setDateFormat("yyyyMMdd'T'HHmmss");
    // The time has whole seconds only; the random part tells apart messages made within the same
    // second.
    return std::string(kind) + "-" + formatter.stringFromDate(foundation::RunLoop::main().now()) + "-"
        + foundation::makeUUID().substr(0, 8);
}

std::optional<std::filesystem::path> Outbox::write(
    const std::string& name, std::string_view extension, std::string_view bytes)
{
    auto path = foundation::Container::current().outbox() / (foundation::files::safeFileName(name) + std::string(extension));
    if (!foundation::files::writeAtomically(path, bytes))
        return std::nullopt;
    return path;
}

} // namespace social
