/*
 * Names a consent status as static text, with "Unknown" also standing for any number outside the
 * enumerators.
 */
#include "services/sdk/IConsentSdk.h"

namespace wf {

const char* ToString(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

} // namespace wf
