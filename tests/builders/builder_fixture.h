// A site with a small building and builders on it, with the builders' calls into the rest of the
// game recorded.
#pragma once

#include <string>
#include <vector>

#include "builders/builder_controller.h"
#include "builders/builder_services.h"
#include "builders/builder_templates.h"
#include "builders/slot_builders.h"
#include "tests/site/site_fixture.h"

namespace builders_test {

struct Paid {
  std::vector<double> gold;
  std::vector<float> xp;
  std::vector<bool> xpModifier;
  std::vector<std::string> sounds;
  int voices = 0;
  bool loaded = true;
};

class BuilderTest : public site_test::SiteTest {
 protected:
  void SetUp() override {
    site_test::SiteTest::SetUp();
    cobbleton::BuilderController::ResetStatics();
    cobbleton::BuilderTally::Reset();
    cobbleton::ResetBuilderServices();
    auto& s = cobbleton::Services();
    s.addGold = [this](double a) { paid.gold.push_back(a); };
    s.addXp = [this](float a, bool m) {
      paid.xp.push_back(a);
      paid.xpModifier.push_back(m);
    };
    s.playSound = [this](std::string_view n, engine::Vec3, float) { paid.sounds.emplace_back(n); };
    s.playClip = [this](const std::shared_ptr<const engine::AudioClip>&, engine::Vec3, float) { ++paid.voices; };
    s.loadingComplete = [this] { return paid.loaded; };
  }
  void TearDown() override {
    cobbleton::ResetBuilderServices();
    cobbleton::BuilderController::ResetStatics();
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

  Paid paid;
};

}  // namespace builders_test
