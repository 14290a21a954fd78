// Whether the player lets the game send analytics. The options panel sets it from the saved
// "analyticsOn" option; whatever sends analytics reads AnalyticsConsent::Enabled() before it
// writes an event. On until the player turns it off.
#pragma once

namespace cobbleton {

class AnalyticsConsent {
 public:
  AnalyticsConsent() = delete;
  static void SetEnabled(bool enabled);
  [[nodiscard]] static bool Enabled();
};

}  // namespace cobbleton
