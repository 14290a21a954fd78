/*
 * Keeps one process-wide flag behind SetEnabled and Enabled, created on first use as true.
 */
#include "services/analytics_consent.h"

namespace cobbleton {
namespace {
bool& Flag() {
  static bool enabled = true;
  return enabled;
}
}  // namespace

void AnalyticsConsent::SetEnabled(bool enabled) { Flag() = enabled; }
bool AnalyticsConsent::Enabled() { return Flag(); }

}  // namespace cobbleton
