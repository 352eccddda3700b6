/*
 * Builds the store's errors: the enum code becomes a plain int under the store's own domain.
 */
#include "platform/data/DataError.h"

namespace data {

foundation::Error makeDataError(DataErrorCode code, std::string description, foundation::Value userInfo)
{
    return foundation::Error(kDataErrorDomain, int(code), std::move(description), std::move(userInfo));
}

} // namespace data
