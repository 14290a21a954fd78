// The builders with powers: auras, the dancer, frenzies, summoners and their minions, and the
// portal at the end of a building.
#include <string>
#include <vector>

#include "builders/builder_portal.h"
#include "builders/builder_templates.h"
#include "builders/power_builders.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "frame/event_schedule.h"
#include "site/dig_manager.h"
#include "tests/builders/builder_fixture.h"

using cobbleton::AuraBuilderController;
using cobbleton::Block;
using cobbleton::BlockType;
using cobbleton::BuilderController;
using cobbleton::BuilderTemplateData;
using cobbleton::DancingAuraBuilderController;
using cobbleton::FrenzyBuilderController;
using cobbleton::SpecialKind;
using cobbleton::SpecialTally;
using cobbleton::StatBonus;
using cobbleton::StatType;
using cobbleton::StatValues;
using cobbleton::SummonerBuilderController;
using cobbleton::SummonType;

namespace builders_test {
namespace {

// Places builders with powers on small test sites and reads the effect back from static state:
// SpecialTally, BuilderTally and the global stat multipliers. A test makes a template with Aura,
// Frenzy or Summoner, turns it into a live builder with Place or PlaceAs, then steps frames until
// the site completes or the effect shows. Statics outlive a single test, so SetUp clears the tally
// before each one. The level cases reuse this fixture with a table of expected values, while the
// text and content tests call their functions without a scene.
class SpecialTest : public BuilderTest {
 protected:
  // The base fixture goes first, because the event schedule is created in its scene. The tally is
  // static: a count left by an earlier test would break exact checks such as one frenzy per run.
  void SetUp() override {
    BuilderTest::SetUp();
    cobbleton::CreateEventSchedule(scene());
    SpecialTally::Reset();
  }

  // A bonus lists its stat, its amount at level 0 and its amount per level, so {DigSpeed, 0.1,
  // 0.02} is worth 0.1 at level 0 and 0.12 at level 1.
  static BuilderTemplateData Aura(std::vector<StatBonus> bonuses) {
    auto d = Basic();
    d.special.kind = SpecialKind::Aura;
    d.special.globalStatBonuses = std::move(bonuses);
    return d;
  }
  // Each pair is a start value and an amount per level. The second is 0 here, so level does not
  // matter unless a test fills in perLevel before placing the builder.
  static BuilderTemplateData Frenzy(float chance, float duration, float boost = 0.5f) {
    auto d = Basic();
    d.special.kind = SpecialKind::Frenzy;
    d.special.frenzyChance = {chance, 0};
    d.special.frenzyDuration = {duration, 0};
    d.special.frenzyBoost = {boost, 0};
    return d;
  }
  // Passing false for minionTemporary gives a minion whose own template does not say it is
  // temporary, for the test that a summoned minion is temporary anyway.
  static BuilderTemplateData Summoner(float chance, float lifetime, SummonType type = SummonType::All,
                                      bool minionTemporary = true) {
    auto d = Basic();
    d.special.kind = SpecialKind::Summoner;
    d.special.spawnChance = {chance, 0};
    d.special.minionLifetime = {lifetime, 0};
    d.special.summonType = type;
    auto minion = Basic();
    // Minions() recognises summoned builders by this name alone, so the two must change together.
    minion.name = "Pebble";
    minion.temporaryBuilder = minionTemporary;
    d.special.minion = std::make_shared<const BuilderTemplateData>(minion);
    return d;
  }

  // The cast checks more than the type of the reference: it fails the test when the template's
  // special.kind led to a controller of another class.
  template <class T>
  T& PlaceAs(cobbleton::DigManager& dig, const BuilderTemplateData& d) {
    auto* b = dynamic_cast<T*>(&Place(dig, d));
    EXPECT_NE(b, nullptr);
    return *b;
  }

  // The multipliers are optional. When none are set, default values stand in, so a test can read a
  // stat before the first aura arrives.
  static StatValues Global() { return BuilderController::globalStatMultipliers.value_or(StatValues{}); }

  // Builders already marked for destruction can still turn up in the search, so they are skipped
  // and the list holds only minions that are still in play.
  std::vector<BuilderController*> Minions() {
    std::vector<BuilderController*> out;
    for (auto* b : scene().FindAllObjectsOfType<BuilderController>())
      if (b->Owner().Name() == "Pebble" && !b->Owner().DestroyPending()) out.push_back(b);
    return out;
  }
};

// --- values by level ------------------------------------------------------------------------

struct LevelCase {
  const char* name;
  int level;
  // These are the totals expected at the given level, start value included, not the gain since
  // level 0.
  float boost, chance, duration;  // frenzy
  float spawnChance, lifetime;    // summoner
  const char* auraText;
};

class LevelValues : public SpecialTest, public ::testing::WithParamInterface<LevelCase> {};

// At level 5 the frenzy chance is 0.2 + 0.01 * 5 = 0.25, its duration 5 + 0.5 * 5 = 7.5 and its
// boost 0.5 + 0.1 * 5 = 1. The summoner follows the same rule: a lifetime of 8 + 2 * 5 = 18.
TEST_P(LevelValues, FollowStartPlusPerLevelTimesLevel) {
  const LevelCase& c = GetParam();
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto f = Frenzy(0.2f, 5, 0.5f);
  f.special.frenzyChance.perLevel = 0.01f;
  f.special.frenzyDuration.perLevel = 0.5f;
  f.special.frenzyBoost.perLevel = 0.1f;
  auto& frenzy = PlaceAs<FrenzyBuilderController>(dig, f);
  frenzy.SetLevel(c.level);
  EXPECT_FLOAT_EQ(frenzy.frenzyBoost(), c.boost);
  EXPECT_FLOAT_EQ(frenzy.frenzyChance(), c.chance);
  EXPECT_FLOAT_EQ(frenzy.duration(), c.duration);

  auto s = Summoner(0.1f, 8);
  s.special.spawnChance.perLevel = 0.02f;
  s.special.minionLifetime.perLevel = 2;
  auto& summoner = PlaceAs<SummonerBuilderController>(dig, s);
  summoner.SetLevel(c.level);
  EXPECT_FLOAT_EQ(summoner.spawnChance(), c.spawnChance);
  EXPECT_FLOAT_EQ(summoner.minionLifetime(), c.lifetime);

  // This is the only builder here with global bonuses, so the global dig speed is 1 plus its bonus
  // alone: 1.2 at level 5. SetLevel has to replace the bonus that placing the aura already added.
  auto& aura = PlaceAs<AuraBuilderController>(dig, Aura({{StatType::DigSpeed, 0.1f, 0.02f}}));
  aura.SetLevel(c.level);
  EXPECT_EQ(aura.GetSpecialEffectString(), c.auraText);
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1 + 0.1f + 0.02f * static_cast<float>(c.level));
}

// Level 0 shows the start values by themselves. The case name becomes part of the test name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelValues,
    ::testing::Values(LevelCase{"Level0", 0, 0.5f, 0.2f, 5, 0.1f, 8, "+10% dig speed to all builders while equipped."},
                      LevelCase{"Level1", 1, 0.6f, 0.21f, 5.5f, 0.12f, 10, "+12% dig speed to all builders while equipped."},
                      LevelCase{"Level5", 5, 1.0f, 0.25f, 7.5f, 0.2f, 18, "+20% dig speed to all builders while equipped."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- effect texts ---------------------------------------------------------------------------

TEST(SpecialEffectText, NamesEachPowerAsTheCardShowsIt) {
  using cobbleton::AuraEffectText;
  // Two bonuses are joined by "and"; from three on, commas come first and "and" stands before the
  // last.
  EXPECT_EQ(AuraEffectText({{StatType::DigSpeed, 0.1f, 0}, {StatType::BuildSpeed, 0.05f, 0}}, 0),
            "+10% dig speed and +5% build speed to all builders while equipped.");
  EXPECT_EQ(AuraEffectText({{StatType::DigSpeed, 0.1f, 0}, {StatType::MoveSpeed, 0.2f, 0}, {StatType::EarningBonus, 0.15f, 0}}, 0),
            "+10% dig speed, +20% move speed and +15% earnings to all builders while equipped.");
  EXPECT_EQ(cobbleton::FrenzyEffectText(0.25f, 0.5f, 5),
            "+25 chance to go into a frenzy when completing blocks, adding +50% to all stats for 5 seconds.");
  // The summon type picks the closing words, and the lifetime is printed without needless
  // decimals: 7.5 stays 7.5, while 10 has no ".0".
  EXPECT_EQ(cobbleton::SummonerEffectText("Pebble", 7.5f, SummonType::Digging),
            "Chance to spawn a Pebble that lasts for 7.5 seconds when digging blocks.");
  EXPECT_EQ(cobbleton::SummonerEffectText("Pebble", 10, SummonType::Building),
            "Chance to spawn a Pebble that lasts for 10 seconds when building blocks.");
  EXPECT_EQ(cobbleton::SummonerEffectText("Pebble", 10, SummonType::All),
            "Chance to spawn a Pebble that lasts for 10 seconds when finishing blocks.");
  // The dancer gets the aura's sentence plus one of its own. The bonus is worked out for the level
  // passed in: 0.05 + 0.01 * 2 = 0.07, shown as +7%.
  BuilderTemplateData dancer;
  dancer.special.kind = SpecialKind::DancingAura;
  dancer.special.globalStatBonuses = {{StatType::EarningBonus, 0.05f, 0.01f}};
  EXPECT_EQ(cobbleton::SpecialEffectText(dancer, 2),
            "+7% earnings to all builders while equipped. Dances at random blocks to earn coins.");
  // A template without a power gives an empty text at any level, here 3.
  EXPECT_EQ(cobbleton::SpecialEffectText(BuilderTemplateData{}, 3), "");
}

// --- chances --------------------------------------------------------------------------------

TEST_F(SpecialTest, ChanceOfZeroNeverTriggers) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  Place(dig, Frenzy(0, 1));
  Place(dig, Summoner(0, 1));
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 900));
  // The zero counts below mean something only if blocks were finished, since finishing a block is
  // what gives a power its chance.
  EXPECT_GT(cobbleton::BuilderTally::blocksDug + cobbleton::BuilderTally::blocksBuilt, 2);
  EXPECT_EQ(SpecialTally::frenzies, 0);
  EXPECT_EQ(SpecialTally::minionsSummoned, 0);
}

TEST_F(SpecialTest, ChanceOfOneAlwaysTriggers) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto& frenzy = PlaceAs<FrenzyBuilderController>(dig, Frenzy(1, 1000));
  auto& summoner = PlaceAs<SummonerBuilderController>(dig, Summoner(1, 1000));
  // The first block each finishes sets its power off.
  ASSERT_TRUE(RunUntil([&] { return frenzy.frenzying && !Minions().empty(); }, 120));
  (void)summoner;
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 900));
  // One frenzy at a time: the frenzy lasts past the building, so later blocks start none.
  EXPECT_EQ(SpecialTally::frenzies, 1);
  // Minions have no such limit: the summoner can call another while an earlier one, with its
  // lifetime of 1000, is still there. The exact number depends on how the builders share the
  // blocks, hence a lower bound.
  EXPECT_GE(SpecialTally::minionsSummoned, 2);
}

// With a chance of 1, a single dug block would bring a minion if the summon type were ignored. The
// count of dug blocks shows that there was such an occasion.
TEST_F(SpecialTest, BuildingSummonerNeverSummonsOnADugBlock) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 2, 0));
  Place(dig, Summoner(1, 1000, SummonType::Building));
  ASSERT_TRUE(RunUntil([&] { return dig.Completed(); }, 900));
  EXPECT_GT(cobbleton::BuilderTally::blocksDug, 0);
  EXPECT_EQ(SpecialTally::minionsSummoned, 0);
}

// --- frenzy ---------------------------------------------------------------------------------

TEST_F(SpecialTest, FrenzyLastsItsDurationInRealTimeAtGameSpeedTwo) {
  auto& dig = Site(site_test::MakeBuilding(4, 4, 2, 2));
  auto& b = PlaceAs<FrenzyBuilderController>(dig, Frenzy(1, 3, 0.5f));
  // At scale 1 the game clock and the real clock agree and the test could not tell which one ends
  // the frenzy. At scale 2 they drift apart.
  runtime.time.timeScale = 2;
  ASSERT_TRUE(RunUntil([&] { return b.frenzying; }, 120));
  // The start is read after the frame in which the frenzy was first seen, and the end is likewise
  // seen only at a frame, which is why the check below allows two steps.
  const double start = runtime.time.unscaledTime;
  // The boost is added to 1, so 0.5 gives a multiplier of 1.5.
  EXPECT_FLOAT_EQ(b.statMultiplier, 1.5f);
  // The growth is measured against baseScale, which is also the size the builder must return to
  // when the frenzy ends.
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, b.baseScale.x * 1.2f);
  while (b.frenzying && runtime.time.unscaledTime - start < 10) Frames(1);
  // The loop gives up after 10 real seconds, so a frenzy that did not end would fail the next
  // check instead of hanging the test.
  const double lasted = runtime.time.unscaledTime - start;
  EXPECT_NEAR(lasted, 3.0, 2 * kStep);  // real seconds, not 3 game seconds (1.5 real)
  EXPECT_FLOAT_EQ(b.statMultiplier, 1);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, b.baseScale.x);
}

TEST_F(SpecialTest, FrenzyThatOutlivesItsBuilderDoesNothing) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto& b = PlaceAs<FrenzyBuilderController>(dig, Frenzy(1, 2));
  ASSERT_TRUE(RunUntil([&] { return b.frenzying; }, 120));
  // The reference b must not be used after this. The wait of 3 seconds runs past the frenzy's 2,
  // so its end falls due with the builder gone.
  scene().Destroy(b.Owner());
  Seconds(3);  // the end of the frenzy comes for a builder that is gone
  SUCCEED();
}

// --- auras ----------------------------------------------------------------------------------

TEST_F(SpecialTest, TwoAurasStackAndTheMultipliersReturnExactlyToOne) {
  auto& dig = Site(site_test::MakeBuilding(4, 4, 2, 2));
  auto& plain = Place(dig);
  auto& a = PlaceAs<AuraBuilderController>(dig, Aura({{StatType::DigSpeed, 0.1f, 0}}));
  auto& b = PlaceAs<AuraBuilderController>(dig, Aura({{StatType::DigSpeed, 0.05f, 0}, {StatType::EarningBonus, 0.2f, 0}}));
  // Bonuses of different auras are added, not multiplied: 1 + 0.1 + 0.05 = 1.15, where 1.1 * 1.05
  // would give 1.155.
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1.15f);
  EXPECT_FLOAT_EQ(Global()[StatType::EarningBonus], 1.2f);
  // The plain builder was placed before both auras, so this shows that a global bonus also reaches
  // builders already at work.
  EXPECT_FLOAT_EQ(plain.EffectiveStat(StatType::DigSpeed), 1.15f);
  // Setting up again adds nothing.
  a.SetUp();
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1.15f);
  // Leaving in the order they came: adding and taking away 0.1 and 0.05 step by step would
  // leave 0.99999994.
  a.Despawn();
  // The bonus goes as soon as the despawn begins, not when the object is finally destroyed.
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1.05f);
  Seconds(2);  // its despawn ends in its destruction: nothing taken away twice
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1.05f);
  scene().Destroy(b.Owner());
  Frames(1);
  const StatValues g = Global();
  // The comparison is exact on purpose: EXPECT_FLOAT_EQ allows a few units in the last place and
  // would accept a leftover like 0.99999994.
  for (float v : g.values) EXPECT_EQ(v, 1.0f);
}

TEST_F(SpecialTest, AuraRebasedOnLevelKeepsOnlyTheNewLevelsBonus) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto& a = PlaceAs<AuraBuilderController>(dig, Aura({{StatType::BuildSpeed, 0.1f, 0.05f}}));
  a.SetLevel(4);
  // Level 4 gives 1 + 0.1 + 0.05 * 4 = 1.3. Going down to level 1 must give 1.15; if the old bonus
  // stayed, the two would add up to 1.45.
  EXPECT_FLOAT_EQ(Global()[StatType::BuildSpeed], 1.3f);
  a.SetLevel(1);
  EXPECT_FLOAT_EQ(Global()[StatType::BuildSpeed], 1.15f);
}

// The site has no building loaded yet, so the aura waits. LoadDefault then sets up the builders
// already placed, and counting the aura twice would give 1.5 instead of 1.25.
TEST_F(SpecialTest, AuraPlacedBeforeTheBuildingCountsOnceWhenTheSiteSetsItUp) {
  auto& dig = MakeSite({site_test::Info("test", site_test::MakeBuilding(3, 3, 1, 1))});
  auto& a = PlaceAs<AuraBuilderController>(dig, Aura({{StatType::MoveSpeed, 0.25f, 0}}));
  EXPECT_FALSE(a.AuraActive());
  EXPECT_FLOAT_EQ(Global()[StatType::MoveSpeed], 1);
  dig.LoadDefault();
  Frames(1);
  EXPECT_TRUE(a.AuraActive());
  EXPECT_FLOAT_EQ(Global()[StatType::MoveSpeed], 1.25f);
}

TEST_F(SpecialTest, ClearingTheSiteTakesEveryAuraAway) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  Place(dig, Aura({{StatType::DigSpeed, 0.3f, 0}}));
  Place(dig, Aura({{StatType::DigSpeed, 0.6f, 0}}));
  // 1 + 0.3 + 0.6 = 1.9. Here the auras are destroyed without a despawn first, so destruction
  // alone has to take their bonuses back.
  EXPECT_FLOAT_EQ(Global()[StatType::DigSpeed], 1.9f);
  for (auto* b : scene().FindAllObjectsOfType<BuilderController>()) scene().Destroy(b->Owner());
  Frames(1);
  EXPECT_EQ(Global()[StatType::DigSpeed], 1.0f);
}

// --- the dancer -----------------------------------------------------------------------------

TEST_F(SpecialTest, DanceEarnsThroughTheIncomeMultiplierAndLeavesBlocksAlone) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  resources->SetIncomeMultiplier(3);
  auto d = Basic();
  d.randomBlockOrder = true;
  d.statBonuses = {{StatType::EarningBonus, 2, 0}};
  d.special.kind = SpecialKind::DancingAura;
  d.special.startDanceTime = 4;
  d.special.startDanceIncome = 5;
  auto& dancer = PlaceAs<DancingAuraBuilderController>(dig, d);
  ASSERT_TRUE(RunUntil([&] { return SpecialTally::dances >= 3; }, 120));
  // The run stops at the frame in which the third dance is counted, so there must be exactly one
  // payment per dance.
  ASSERT_EQ(goldPaid.size(), 3u);
  // The dance income of 5 is multiplied by the income multiplier 3 and by the builder's own
  // earning stat 2, which makes 30 for each dance.
  for (double g : goldPaid) EXPECT_DOUBLE_EQ(g, 5 * 3 * 2);
  // Each layer is searched, because the dancer picks blocks at random and work done on one of them
  // could be anywhere.
  for (int l = 0; l < dig.LayerCount(); ++l)
    for (auto& column : dig.GetBlocksForLayer(l))
      for (Block* b : column)
        if (b->Type == BlockType::Diggable) {
          EXPECT_EQ(b->Progress(), 0) << "a dance does no work";
        }
  // A dance must not reserve its block, or the other builders would be kept from working there.
  EXPECT_FALSE(dancer.HoldsClaim());
}

// Neither the dance time nor the income is set here, so the payment of 5 also pins down the
// template's default income.
TEST_F(SpecialTest, DanceAtAllMultipliersOneEarnsFive) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  auto d = Basic();
  d.randomBlockOrder = true;
  d.special.kind = SpecialKind::DancingAura;
  Place(dig, d);
  ASSERT_TRUE(RunUntil([&] { return SpecialTally::dances >= 1; }, 60));
  ASSERT_EQ(goldPaid.size(), 1u);
  EXPECT_DOUBLE_EQ(goldPaid[0], 5);
}

// --- summoners and minions ------------------------------------------------------------------

TEST_F(SpecialTest, MinionOfAGoneSummonerStillEndsOnTimeAndIsNeverASlotBuilder) {
  // The capture has to exist before the minion leaves, because the last check looks for the
  // message logged at its despawn.
  engine::LogCapture log;
  auto& dig = Site(site_test::MakeBuilding(4, 4, 2, 2));
  // The minion's template forgets to be temporary: a minion is one all the same.
  auto& summoner = PlaceAs<SummonerBuilderController>(dig, Summoner(1, 2, SummonType::All, false));
  ASSERT_TRUE(RunUntil([&] { return !Minions().empty(); }, 120));
  BuilderController* minion = Minions().front();
  // The plain pointer dangles once the minion is destroyed; the Ref reads as empty then, which is
  // what the end of the test checks.
  const engine::Ref<BuilderController> ref(minion);
  EXPECT_TRUE(minion->temporaryBuilder);
  EXPECT_FALSE(minion->HoldsClaim());
  // A minion works on the site without being counted among its builders, so it takes up no slot.
  EXPECT_EQ(dig.BuilderCount(), 1u);  // the summoner only
  // The summoner goes while its minion is still there. The 3 seconds that follow cover the
  // minion's lifetime of 2, which must run out without the summoner's help.
  scene().Destroy(summoner.Owner());
  Seconds(3);
  EXPECT_FALSE(ref.Get()) << "the minion despawned and was destroyed";
  EXPECT_TRUE(log.Contains("Despawn minion"));
}

// --- the portal -----------------------------------------------------------------------------

TEST_F(SpecialTest, PortalTakesTheSiteBuildersOnly) {
  auto& dig = Site(site_test::MakeBuilding(3, 3, 1, 1));
  Place(dig);
  // The aura is there to show that leaving through the portal also takes back a global bonus.
  Place(dig, Aura({{StatType::DigSpeed, 0.1f, 0}}));
  // A card's preview: a builder that is not the site's.
  engine::SceneObject& card = scene().CreateObject("Card");
  // The preview hangs under the card and not under the site, which is the difference the portal
  // has to respect. The Ref would read as empty if the portal took it too.
  const engine::Ref<BuilderController> preview(
      scene().Instantiate(cobbleton::MakeBuilderTemplate(Basic()), &card).GetComponent<BuilderController>());
  engine::SceneObject& portal = cobbleton::CreateBuilderPortal(dig.Owner());
  int finished = 0;
  // The listener is added before the portal is activated, since activation starts the animation
  // whose end it counts.
  portal.GetComponent<cobbleton::BuilderPortal>()->OnAnimationFinish.AddListener([&] { ++finished; });
  portal.SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return finished == 1; }, 10));
  EXPECT_EQ(dig.BuilderCount(), 0u);
  EXPECT_TRUE(preview.Get()) << "the card's builder stays";
  int left = 0;
  // Builders marked for destruction count as gone. The one left is the card's preview.
  for (auto* b : scene().FindAllObjectsOfType<BuilderController>()) left += b->Owner().DestroyPending() ? 0 : 1;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Global()[StatType::DigSpeed], 1.0f);
  // The portal has closed by the time it reports the end: its scale is back to 0.
  EXPECT_EQ(portal.transform.LocalScale().x, 0);
}

// --- content --------------------------------------------------------------------------------

TEST(SpecialContent, SpecialRecordsAreReadAndCheckedWithTheirKey) {
  // A bad record is left out and reported, and the others are still read: of the six templates
  // here, four have a fault and two come back.
  std::vector<std::string> problems;
  auto list = cobbleton::ParseBuilderTemplates(R"({"builders": [
    {"name": "Ember", "special": {"kind": "Frenzy", "startFrenzyChance": 0.2, "chancePerLevel": 0.01,
      "startFrenzyBoost": 0.5, "startDuration": 5, "durationPerLevel": 0.5}},
    {"name": "Rook", "special": {"kind": "Summoner", "summonType": "Digging", "initialSpawnChance": 0.1,
      "minion": {"name": "Pebble", "temporaryBuilder": true}}},
    {"name": "Bad chance", "special": {"kind": "Frenzy", "startFrenzyChance": 1.5}},
    {"name": "Bad minion", "special": {"kind": "Summoner", "minion": {"name": "Stone"}}},
    {"name": "Bad kind", "special": {"kind": "Wizard"}},
    {"name": "Bad aura", "special": {"kind": "Aura", "globalStatBonuses": [{"type": "DigSpeed", "baseAmount": -0.5}]}}
  ]})", "builders.json", problems);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].data.special.kind, SpecialKind::Frenzy);
  EXPECT_FLOAT_EQ((*list)[0].data.special.frenzyDuration.perLevel, 0.5f);
  ASSERT_TRUE((*list)[1].data.special.minion);
  EXPECT_EQ((*list)[1].data.special.minion->name, "Pebble");
  EXPECT_EQ((*list)[1].data.special.summonType, SummonType::Digging);
  // Searching for part of a message leaves the order of the problems, and any detail after the
  // checked text, free to change.
  const auto has = [&](const std::string& text) {
    for (const auto& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("builders.json: template \"Bad chance\": special.startFrenzyChance: a chance must be from 0 to 1"));
  // The faulty minion is reported under its own name, Stone, and the summoner that holds it is
  // then refused with a problem of its own, checked next.
  EXPECT_TRUE(has("builders.json: template \"Stone\": temporaryBuilder: a minion must be temporary"));
  EXPECT_TRUE(has("builders.json: template \"Bad minion\": special.minion"));
  EXPECT_TRUE(has("builders.json: template \"Bad kind\": special.kind"));
  EXPECT_TRUE(has("builders.json: template \"Bad aura\": special.globalStatBonuses[0].baseAmount"));
}

}  // namespace
}  // namespace builders_test
