// A site with a small building and builders on it, among the real managers (gold, experience and
// sounds are read back from them).
#pragma once

#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "builders/builder_templates.h"
#include "builders/slot_builders.h"
#include "tests/site/site_fixture.h"

namespace builders_test {

class BuilderTest : public site_test::SiteTest {
 protected:
  void SetUp() override {
    site_test::SiteTest::SetUp();
    cobbleton::BuilderController::ResetStatics();
    cobbleton::BuilderTally::Reset();
  }
  void TearDown() override {
    cobbleton::BuilderController::ResetStatics();
    site_test::SiteTest::TearDown();
  }

  // A site laid out with `data` as its only building (restore variant, like a new game).
  cobbleton::DigManager& Site(const cobbleton::BuildingData& data) {
    auto& dig = MakeSite({site_test::Info("test", data)});
    dig.LoadDefault();
    return dig;
  }

  static cobbleton::BuilderTemplateData Basic() {
    cobbleton::BuilderTemplateData d;
    d.spawnCurve = engine::Curve::Linear(0, 0, 0.5f, 1);
    return d;
  }

  cobbleton::BuilderController& Place(cobbleton::DigManager& dig, const cobbleton::BuilderTemplateData& d = Basic()) {
    return *cobbleton::PlaceBuilder(dig, cobbleton::MakeBuilderTemplate(d));
  }

  // Runs frames until `done` holds or `seconds` of game time pass.
  template <class F>
  bool RunUntil(F done, double seconds) {
    const double end = runtime.time.time + seconds;
    while (!done()) {
      if (runtime.time.time > end) return false;
      Frames(1);
    }
    return true;
  }

  static int CountWork(cobbleton::DigManager& dig, cobbleton::BlockType type) {
    int n = 0;
    for (int l = 0; l < dig.LayerCount(); ++l)
      for (auto& column : dig.GetBlocksForLayer(l))
        for (auto* b : column) n += b->Type == type ? 1 : 0;
    return n;
  }
};

}  // namespace builders_test
