/*
 * Draws a builder's card: its texts, rarity, figure, progress bar and stat bars, along with the
 * reveal and level-up animations. A card is set up first, either on a live record, which
 * UpdateDisplay can read again after a change, or on a copy of its own with the progress a found
 * card added. Show then plays the reveal from that state, using builder and addedXp. BuilderFigure
 * paints the character from template data, as a model or as flat parts, and FigureTurn turns it.
 * The template at the end builds the objects and fills the references, which the methods test
 * before use.
 */
#include "builders/builder_card.h"

#include "builders/power_builders.h"

#include <algorithm>
#include <cmath>

#include "builders/builder_manager.h"
#include "builders/builder_widgets.h"
#include "engine/audio/audio.h"
#include "engine/runtime.h"
#include "engine/scene/motion.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "ui/accessibility.h"
#include "ui/audio_manager.h"

namespace cobbleton {

namespace {

using engine::Colour;
using engine::Vec2;

// Skin, trousers and wood are the same for every builder; the shirt, hat and tool colours come
// from the template data.
const Colour kSkin{1.0f, 0.8f, 0.62f, 1};
const Colour kTrousers{0.24f, 0.3f, 0.5f, 1};
const Colour kWood{0.55f, 0.36f, 0.2f, 1};
const Colour kCard{0.15f, 0.17f, 0.25f, 0.98f};
const Colour kBarBack{0.07f, 0.08f, 0.12f, 1};
const Colour kProgress{0.98f, 0.76f, 0.2f, 1};
const Colour kStat{0.36f, 0.8f, 0.45f, 1};
// The same green as kStat but faint, so the next level reads as an extension of the present bar.
const Colour kNextStat{0.36f, 0.8f, 0.45f, 0.35f};

// The order has to match StatType: the template labels row i with entry i, and FillStats fills the
// same row with static_cast<StatType>(i).
constexpr const char* kStatNames[kStatTypeCount] = {"Dig", "Build", "Earn", "Move"};

// The figures of the roster stand between these sizes; the icon follows within them.
constexpr float kSmallestFigure = 0.55f, kLargestFigure = 0.8f;

}  // namespace

// A stat with no bonus entry counts as 1, and with several entries for one stat the last one
// replaces the earlier ones. The power multiplier touches digging and building only: without
// bonuses and with a multiplier of 1.5, DigSpeed gives 1.5 and a stat outside those two gives 1.
float StatValueAt(const BuilderTemplateData& look, StatType stat, int level) {
  float value = 1;
  for (const StatBonus& b : look.statBonuses)
    if (b.type == stat) value = b.ValueAt(level);
  if (stat == StatType::DigSpeed || stat == StatType::BuildSpeed) value *= look.powerMultiplier;
  return value;
}

// === figure ==================================================================================

void BuilderFigure::Show(const BuilderTemplateData& look) {
  // The colours are kept, not just painted, so that Paint can bring them back after a silhouette.
  shirtColour_ = look.colour;
  hatColour_ = look.hatColour;
  toolColour_ = look.hammerColour;
  if (engine::UiRect* frame = body.Get()) {
    // Maps the template's scale to a share of the box between 0.72 and 1, with sizes outside the
    // range held at its ends. A scale of 0.675 is halfway, so the share is 0.86: the body spans
    // 0.07 to 0.93 across and 0.02 to about 0.85 upwards. The lower edge is fixed, so small and
    // large figures stand on the same line.
    const float t = std::clamp((look.scale - kSmallestFigure) / (kLargestFigure - kSmallestFigure), 0.0f, 1.0f);
    const float share = 0.72f + 0.28f * t;
    frame->anchorMin = {(1 - share) / 2, 0.02f};
    frame->anchorMax = {(1 + share) / 2, 0.02f + 0.96f * share};
  }
  // Show always ends in full colour, so a caller that wants the dark figure must call
  // SetSilhouette after it.
  silhouette_ = false;
  Paint();
}

void BuilderFigure::SetSilhouette(bool dark) {
  silhouette_ = dark;
  Paint();
}

void BuilderFigure::Paint() {
  engine::UiModel* figure = model.Get();
  if (figure) {
    figure->colour = shirtColour_;
    figure->toolColour = toolColour_;
    figure->tint = silhouette_ ? kSilhouette : Colour::White;
  }
  const auto paint = [this, figure](const engine::Ref<engine::Image>& part, Colour colour) {
    engine::Image* image = part.Get();
    if (!image) return;
    image->colour = silhouette_ ? kSilhouette : colour;
    // The flat parts are a stand-by for a figure without a model. They are coloured either way but
    // drawn only when there is no model, or both would show on top of each other.
    image->SetEnabled(!figure);
  };
  paint(shirt, shirtColour_);
  paint(head, kSkin);
  paint(hat, hatColour_);
  paint(brim, hatColour_);
  paint(tool, toolColour_);
  paint(legs, kTrousers);
  paint(handle, kWood);
}

// The white parts have no colour of their own until Show paints them. With withModel the flat
// parts are still made, and Paint hides them.
BuilderFigure& MakeBuilderFigure(engine::SceneObject& parent, const char* name, bool withModel) {
  engine::SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UiRect>().Stretch();
  auto& figure = o.AddComponent<BuilderFigure>();
  engine::SceneObject& frame = o.CreateChild("Body");
  auto& r = frame.AddComponent<engine::UiRect>();
  r.anchorMin = {0.1f, 0.02f};
  r.anchorMax = {0.9f, 0.98f};
  // With no size of its own the frame is ruled by its anchors, which is what lets Show resize the
  // figure by changing them.
  r.sizeDelta = {0, 0};
  figure.body = engine::Ref<engine::UiRect>(&r);
  figure.legs = &widgets::Part(frame, "Legs", {0.33f, 0.02f}, {0.67f, 0.24f}, kTrousers);
  figure.shirt = &widgets::Part(frame, "Shirt", {0.24f, 0.22f}, {0.76f, 0.56f}, Colour::White, "pill");
  figure.head = &widgets::Part(frame, "Head", {0.32f, 0.55f}, {0.68f, 0.8f}, kSkin, "round");
  figure.hat = &widgets::Part(frame, "Hat", {0.3f, 0.75f}, {0.7f, 0.93f}, Colour::White, "pill");
  figure.brim = &widgets::Part(frame, "Brim", {0.22f, 0.74f}, {0.78f, 0.79f}, Colour::White);
  figure.handle = &widgets::Part(frame, "Handle", {0.8f, 0.22f}, {0.85f, 0.62f}, kWood);
  figure.tool = &widgets::Part(frame, "Tool", {0.74f, 0.56f}, {0.92f, 0.68f}, Colour::White);
  if (withModel) figure.model = &frame.AddComponent<engine::UiModel>();
  return figure;
}

// === the turn ================================================================================

void FigureTurn::Awake() {
  // Remembers the full width before the first turn narrows it. TurnTo scales from this value, as
  // scaling the current width would shrink the figure further with each frame.
  if (const auto* r = Owner().GetComponent<engine::UiRect>()) width_ = r->sizeDelta.x;
}

void FigureTurn::Update() { TurnTo(angle_ + degreesPerSecond * GetTime().unscaledDeltaTime); }

void FigureTurn::TurnTo(float degrees) {
  angle_ = std::fmod(degrees, 360.0f);
  // A model can really turn, so it takes the angle and the flat imitation below is skipped.
  if (BuilderFigure* f = figure.Get())
    if (engine::UiModel* model = f->model.Get()) {
      model->yaw = angle_;
      return;
    }
  // A flat figure imitates the turn by its width. At 60 degrees the cosine is 0.5, so a box 110
  // wide becomes 55, unless narrowest is larger; narrowest also sets the width when the figure is
  // edge-on at 90 degrees.
  const float facing = std::cos(angle_ * 3.14159265f / 180);
  if (auto* r = Owner().GetComponent<engine::UiRect>()) r->sizeDelta.x = width_ * std::max(narrowest, std::abs(facing));
  const bool back = facing < 0;
  // The mirroring below swaps sides each time it runs, so it may run only when the figure passes
  // from front to back or the other way.
  if (back == back_) return;
  back_ = back;
  // Seen from behind, the tool is in the other hand.
  BuilderFigure* f = figure.Get();
  if (!f) return;
  for (const engine::Ref<engine::Image>* part : {&f->tool, &f->handle}) {
    engine::Image* image = part->Get();
    auto* r = image ? image->Owner().GetComponent<engine::UiRect>() : nullptr;
    if (!r) continue;
    // Mirrors the part about the middle of the body: a tool from 0.74 to 0.92 moves to 0.08 to
    // 0.26, and the next swap brings it back. Both edges are worked out before either is written,
    // since each new edge comes from the opposite old one.
    const float left = 1 - r->anchorMax.x, right = 1 - r->anchorMin.x;
    r->anchorMin.x = left;
    r->anchorMax.x = right;
  }
}

// === card ====================================================================================

void LootBoxCard::Setup(BuilderData& record) {
  copy_.reset();
  // The card points at the caller's record and does not own it, so the record has to outlive the
  // card's use of it.
  builder = &record;
  addedXp = 0;
  SetCommon(record);
  UpdateDisplay();
}

// For a card just found. The copy must already include the amount: the bar starts at xp minus
// amount and ShowRoutine fills the rest, while the label shows the final number from the start.
// With xp 30 and an amount of 10 the bar starts at 20. A Default builder gains no progress and
// shows a full bar and MAX.
void LootBoxCard::Setup(const BuilderData& builderCopy, int amount) {
  copy_ = std::make_shared<BuilderData>(builderCopy);
  builder = copy_.get();
  addedXp = static_cast<float>(amount);
  SetCommon(*builder);
  const bool basic = builder->rarity == BuilderRarity::Default;
  SetBar(basic ? builder->XPThreshold() : builder->xp - addedXp);
  if (engine::Label* l = progressLabel.Get())
    l->text = basic ? "MAX" : std::to_string(builder->xp) + " / " + std::to_string(builder->XPThreshold());
  if (engine::Label* heading = nextLevelText.Get()) heading->Owner().SetActive(!basic);
}

void LootBoxCard::SetCommon(const BuilderData& record) {
  const auto text = [](const engine::Ref<engine::Label>& label, const std::string& value) {
    if (engine::Label* l = label.Get()) l->text = value;
  };
  text(nameLabel, record.name);
  text(descriptionLabel, record.description);
  // Levels are stored from 0 and shown from 1, so a new builder at level 0 reads "Level 1".
  text(levelLabel, "Level " + std::to_string(record.level + 1));
  ShowRarity(record);
  if (BuilderFigure* figure = preview.Get()) figure->Show(record.builderTemplate.data);
  // FillStats reads the builder member and not record, so both Setup methods set builder before
  // they call SetCommon.
  FillStats(record.level, true);
  // Special builders name their power at the card's level; plain ones leave the line empty.
  text(specialEffectLabel, SpecialEffectText(record.builderTemplate.data, record.level));
}

void LootBoxCard::ShowRarity(const BuilderData& record) {
  if (engine::Image* band = rarityDisplay.Get())
    if (const BuilderManager* manager = BuilderManager::Instance()) band->colour = manager->GetColorForRarity(record.rarity);
  if (engine::Label* badge = rarityBadge.Get()) badge->text = ColourBlindPalette::RarityBadge(static_cast<int>(record.rarity));
}

void LootBoxCard::SetBar(double shown) {
  if (engine::Image* bar = xpBar.Get()) bar->fillAmount = builder ? builder->ProgressFillOf(shown) : 0;
}

// Both bars of a stat use the same full mark, so the part of the next level's bar that reaches
// past the present one is the gain. The next bar is filled even when nextToo hides it.
void LootBoxCard::FillStats(int level, bool nextToo) {
  if (!builder) return;
  const BuilderTemplateData& look = builder->builderTemplate.data;
  for (int i = 0; i < kStatTypeCount; ++i) {
    const auto stat = static_cast<StatType>(i);
    if (engine::Image* bar = statBars[static_cast<std::size_t>(i)].Get())
      bar->fillAmount = FillOf(StatValueAt(look, stat, level), kFullStat);
    if (engine::Image* next = nextLevelStatBars[static_cast<std::size_t>(i)].Get()) {
      next->fillAmount = FillOf(StatValueAt(look, stat, level + 1), kFullStat);
      next->SetEnabled(nextToo);
    }
  }
}

void LootBoxCard::UpdateDisplay() {
  if (!builder) return;
  const BuilderData& record = *builder;
  const auto text = [](const engine::Ref<engine::Label>& label, const std::string& value) {
    if (engine::Label* l = label.Get()) l->text = value;
  };
  const bool basic = record.rarity == BuilderRarity::Default;
  ShowRarity(record);
  if (engine::Image* bar = xpBar.Get()) bar->fillAmount = basic ? 1 : record.ProgressFill();
  text(progressLabel, basic ? "MAX" : std::to_string(record.xp) + " / " + std::to_string(record.XPThreshold()));
  // A locked builder gives away neither name, description nor level, and its figure is shown dark.
  // This replaces texts that SetCommon has just written, so in Setup it has to come second.
  if (!record.Unlocked()) {
    text(nameLabel, "??????");
    text(descriptionLabel, "Find a card to unlock this character.");
    text(levelLabel, "?");
    if (BuilderFigure* figure = preview.Get()) {
      figure->Show(record.builderTemplate.data);
      // Has to follow Show, which clears the silhouette.
      figure->SetSilhouette(true);
    }
    // The stat bars keep what set-up gave them; the next level stays hidden.
    for (auto& next : nextLevelStatBars)
      if (engine::Image* bar = next.Get()) bar->SetEnabled(false);
    if (engine::Label* heading = nextLevelText.Get()) heading->Owner().SetActive(false);
    return;
  }
  text(nameLabel, record.name);
  text(descriptionLabel, record.description);
  text(levelLabel, "Level " + std::to_string(record.level + 1));
  if (BuilderFigure* figure = preview.Get()) figure->Show(record.builderTemplate.data);
  FillStats(record.level, !basic);
  if (engine::Label* heading = nextLevelText.Get()) heading->Owner().SetActive(!basic);
  text(specialEffectLabel, SpecialEffectText(record.builderTemplate.data, record.level));
}

// Needs a Setup first, as the routine reads builder and addedXp. The starting scale is set here so
// that the card does not stand at full size during the delay before it grows in.
void LootBoxCard::Show() {
  revealed_ = false;
  Owner().SetActive(true);
  SetPulse(spawnAnimation.Evaluate(0));
  StartRoutine(ShowRoutine());
}

// Runs in order: a delay, the growing in, the banner for a new builder, the voice, and last the
// filling of the bar. revealed_ turns true only after the final fill.
engine::Routine LootBoxCard::ShowRoutine() {
  co_await engine::WaitSeconds(kShowDelay);
  if (AudioManager* audio = AudioManager::Instance()) audio->Play("CardCollect", 0.75f);
  const float duration = spawnAnimation.Duration();
  float t = 0;
  while (t < duration) {
    SetPulse(spawnAnimation.Evaluate(t));
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  // The loop stops at the first frame past the duration, wherever the curve then stood, so the
  // size is set exactly here.
  SetPulse(1);
  // Looks at the card's own record, so the banner appears only if that record was still locked
  // when the card was set up.
  if (builder && !builder->Unlocked())
    if (engine::SceneObject* banner = unlockedBanner.Get()) banner->SetActive(true);
  // A builder without a voice is revealed silently.
  const std::string voice = builder ? builder->builderTemplate.data.voice : std::string();
  if (!voice.empty())
    if (AudioManager* audio = AudioManager::Instance())
      if (auto clip = GetRuntime().audio.FindClip(voice)) audio->Play(clip, Owner().WorldPosition(), 1);
  // The bar fills from the progress before this card to the progress after it.
  if (!builder) co_return;
  const double before = builder->xp - addedXp;
  const auto fill = [this, before](float shape) {
    const double shown = before + addedXp * shape;
    // The banner comes up on the frame where the moving bar reaches the threshold, not at the
    // start of the fill. With xp 30, 10 of it added, and a threshold of 25, that is when the curve
    // reaches 0.5.
    if (shown >= builder->XPThreshold() && builder->rarity != BuilderRarity::Default)
      if (engine::SceneObject* banner = levelUpBanner.Get()) banner->SetActive(true);
    if (builder->rarity != BuilderRarity::Default) SetBar(shown);
  };
  t = 0;
  while (t < kFillSeconds) {
    fill(xpAddingCurve.Evaluate(t / kFillSeconds));
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  // The loop ends before the curve is read at exactly 1, so this last call brings the bar to its
  // final place.
  fill(xpAddingCurve.Evaluate(1));
  revealed_ = true;
}

void LootBoxCard::Remove() { GetScene().Destroy(Owner()); }

// Called once the record has changed, since UpdateDisplay shows the values it finds. A hidden card
// skips the animation but still gets the new texts and bars.
void LootBoxCard::ShowLevelUp() {
  if (Owner().ActiveInHierarchy()) StartRoutine(LevelUpRoutine());
  UpdateDisplay();
}

engine::Routine LootBoxCard::LevelUpRoutine() {
  if (engine::SceneObject* banner = levelUpBanner.Get()) banner->SetActive(true);
  const float duration = levelUpAnimCurve.Duration();
  float t = 0;
  while (t < duration) {
    SetPulse(levelUpAnimCurve.Evaluate(t / duration));
    co_await engine::NextFrame();
    t += GetTime().unscaledDeltaTime;
  }
  SetPulse(1);
  if (engine::SceneObject* banner = levelUpBanner.Get()) banner->SetActive(false);
}

// With reduced motion a card neither grows in nor pulses: it stands at its size.
void LootBoxCard::SetPulse(float scale) {
  scale = engine::Motion::Scale(scale);
  pulse_ = scale;
  // Only the face is scaled. The root keeps its size, so neighbouring cards do not shift while
  // this one pulses.
  if (engine::UiRect* r = face.Get()) r->scale = scale;
}

// An animation cut off midway would leave the card at an odd size with its banner up, so both are
// reset for the next time it is shown.
void LootBoxCard::OnDisable() {
  SetPulse(1);
  if (engine::SceneObject* banner = levelUpBanner.Get()) banner->SetActive(false);
}

engine::Template MakeLootBoxCardTemplate() {
  engine::Template t;
  t.name = "LootBoxCard";
  t.build = [](engine::SceneObject& o) {
    using widgets::Box;
    using widgets::TextAt;
    // The page is a little wider than the card, so that cards side by side stand apart.
    // The bottom 36 points hold a special builder's power, under the stats.
    constexpr float kWidth = 300, kHeight = 380, kGap = 24;
    o.AddComponent<engine::UiRect>().Place({0, 0.5f}, {0, 0}, {kWidth + kGap, kHeight});
    auto& card = o.AddComponent<LootBoxCard>();
    engine::SceneObject& face = o.CreateChild("Face");
    auto& faceRect = face.AddComponent<engine::UiRect>();
    // Half the gap on either side leaves the face 300 wide inside a page of 324.
    faceRect.Stretch(kGap / 2, 0, kGap / 2, 0);
    card.face = &faceRect;
    auto& back = face.AddComponent<engine::Image>();
    back.sprite = "panel";
    back.colour = kCard;

    engine::SceneObject& band = Box(face, "Rarity", {0.5f, 1}, {0, -26}, {kWidth, 52}, Colour::White);
    card.rarityDisplay = band.GetComponent<engine::Image>();
    auto& name = TextAt(band, "Name", "", 24, {0, 0.5f}, {112, 0}, {200, 40}, engine::TextAlign::Left);
    name.bold = true;
    card.nameLabel = &name;
    card.levelLabel = &TextAt(band, "Level", "", 18, {1, 0.5f}, {-52, 0}, {90, 40}, engine::TextAlign::Right);
    // The rarity's letter on a dark disc at the card's corner, with the colour-blind palette.
    engine::SceneObject& badge = Box(band, "RarityBadge", {0, 1}, {8, -4}, {34, 34}, {0.08f, 0.08f, 0.12f, 0.95f}, "round");
    badge.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Label& letter = widgets::Text(badge, "Letter", "", 20, engine::TextAlign::Center, 0);
    letter.bold = true;
    card.rarityBadge = &letter;
    badge.AddComponent<PaletteBadge>().text = &letter;

    engine::SceneObject& figureBox = face.CreateChild("Preview");
    figureBox.AddComponent<engine::UiRect>().Place({0.5f, 1}, {0, -114}, {110, 110});
    card.preview = &MakeBuilderFigure(figureBox, "Figure", true);
    // The turn sits on the box around the figure. As this figure has a model, the box keeps its
    // width and the model's yaw changes.
    figureBox.AddComponent<FigureTurn>().figure = card.preview;

    engine::Label& description = TextAt(face, "Description", "", 15, {0.5f, 1}, {0, -192}, {272, 44});
    description.colour = {0.88f, 0.9f, 0.96f, 1};
    card.descriptionLabel = &description;

    card.xpBar = &widgets::Bar(face, "Progress", {0.5f, 1}, {0, -228}, {260, 24}, kBarBack, kProgress);
    // Finds the bar by the name given to it on the line above; the two must be changed together,
    // because the result is used without a test.
    engine::Label& progress = widgets::Text(*face.Find("Progress"), "Count", "", 16);
    progress.bold = true;
    card.progressLabel = &progress;

    engine::Label& heading = TextAt(face, "NextLevel", "next level", 12, {0.5f, 1}, {84, -251}, {110, 16},
                                    engine::TextAlign::Right);
    heading.colour = {0.6f, 0.85f, 0.65f, 1};
    card.nextLevelText = &heading;
    engine::Label& special = TextAt(face, "SpecialEffect", "", 12, {0.5f, 1}, {0, -360}, {276, 32});
    special.colour = {0.98f, 0.84f, 0.4f, 1};
    card.specialEffectLabel = &special;

    for (int i = 0; i < kStatTypeCount; ++i) {
      // The rows stand 21 apart, at -270, -291, -312 and -333. The last bar ends at -340, just
      // above the special effect's text, which starts at -344.
      const float y = -270 - 21.0f * static_cast<float>(i);
      TextAt(face, kStatNames[i], kStatNames[i], 15, {0, 1}, {52, y}, {70, 18}, engine::TextAlign::Left);
      engine::SceneObject& track = Box(face, (std::string(kStatNames[i]) + "Bar").c_str(), {0, 1}, {180, y}, {200, 14},
                                       kBarBack, "bar");
      track.GetComponent<engine::Image>()->raycastTarget = false;
      // The next level's bar is made first so that the present level's bar, made after it, is
      // drawn over it and leaves only the gain in view.
      for (const bool next : {true, false}) {
        engine::SceneObject& f = track.CreateChild(next ? "Next" : "Now");
        f.AddComponent<engine::UiRect>().Stretch(1, 1, 1, 1);
        auto& image = f.AddComponent<engine::Image>();
        image.sprite = "bar";
        image.colour = next ? kNextStat : kStat;
        image.fillMethod = engine::FillMethod::Horizontal;
        image.fillAmount = 0;
        image.raycastTarget = false;
        (next ? card.nextLevelStatBars : card.statBars)[static_cast<std::size_t>(i)] = &image;
      }
    }

    // Both banners share one place over the figure and start hidden; ShowRoutine and
    // LevelUpRoutine switch them on.
    engine::SceneObject& banner = Box(face, "LevelUpBanner", {0.5f, 1}, {0, -60}, {170, 30}, {0.98f, 0.76f, 0.2f, 1}, "pill");
    engine::Label& bannerText = widgets::Text(banner, "Text", "LEVEL UP!", 18);
    bannerText.bold = true;
    bannerText.colour = {0.2f, 0.12f, 0.02f, 1};
    banner.SetActive(false);
    card.levelUpBanner = &banner;
    engine::SceneObject& found = Box(face, "UnlockedBanner", {0.5f, 1}, {0, -60}, {170, 30}, {0.36f, 0.8f, 0.45f, 1}, "pill");
    widgets::Text(found, "Text", "NEW BUILDER!", 18).bold = true;
    found.SetActive(false);
    card.unlockedBanner = &found;
  };
  return t;
}

}  // namespace cobbleton
