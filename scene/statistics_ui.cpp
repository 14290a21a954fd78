/*
 * Builds the statistics window with its button, and connects game events to the counters it shows.
 * Data takes two separate paths: BindCounters pushes events into the StatisticsManager as they
 * happen, while each window row keeps a function that pulls its text from the manager when Refresh
 * runs. Refresh is called on opening, after a press on a row and twice a second from Update.
 * Update also places the rows and the chart again when a row was added or the screen changed
 * between portrait and landscape, so the sizes given at creation are provisional.
 */
#include "scene/statistics_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "builders/builder_controller.h"
#include "builders/builder_manager.h"
#include "builders/builder_widgets.h"
#include "builders/loot_box_manager.h"
#include "economy/resource_manager.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "frame/save_manager.h"
#include "scene/hud.h"
#include "services/ad_manager.h"
#include "ui/audio_manager.h"
#include "ui/shape_layout.h"

namespace cobbleton {
namespace {

using engine::Colour;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;

// CardsText indexes cardsByRarity with values up to kRarityCount - 1, so the two counts must grow
// together.
static_assert(kStatisticsRarities == kRarityCount, "the statistics keep a count per card rarity");

const Colour kRowShade{1, 1, 1, 0.05f};
const Colour kPressable{0.24f, 0.45f, 0.85f, 0.55f};
const Colour kTitle{0.98f, 0.76f, 0.2f, 1};
const Colour kName{0.8f, 0.83f, 0.9f, 1};
const Colour kQuiet{0.35f, 0.38f, 0.46f, 1};

constexpr float kTop = 84;         // the title's room above the rows
// Used for the portrait layout and the first placement; landscape gives the chart its own height.
constexpr float kChartHeight = 236;
constexpr float kRefreshSeconds = 0.5f;

// Rounds down first, so a fraction still being earned is not shown as a whole unit: 1999.9 is
// formatted as 1999.
std::string Amount(double v) { return ResourceManager::CurrencyToString(std::floor(v)); }

// Colour as the rich-text tag wants it, without alpha. {0.98, 0.76, 0.2} gives 250, 194 and 51, so
// "#FAC233". The clamp keeps each channel at two digits, which is what the eight-character buffer
// has room for, with the terminator.
std::string HexOf(Colour c) {
  const auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

// The counts by rarity, each in its rarity's colour. The starting builders' rarity never comes
// from a box, so it has no count to show.
std::string CardsText(const Statistics& s) {
  const BuilderManager* roster = BuilderManager::Instance();
  std::string text;
  for (int r = static_cast<int>(BuilderRarity::Common); r < kRarityCount; ++r) {
    const auto rarity = static_cast<BuilderRarity>(r);
    // Without a roster the counts still show, in white.
    const Colour c = roster ? roster->GetColorForRarity(rarity) : Colour::White;
    if (!text.empty()) text += "  ";
    text += "<color=" + HexOf(c) + ">" + RarityName(rarity) + " " + Amount(s.cardsByRarity[static_cast<std::size_t>(r)]) +
            "</color>";
  }
  return text;
}

// The top of the chart's axis: 1, 2 or 5 times a power of ten, at least `largest`.
double RoundTop(double largest) {
  // Zero has no logarithm, and an axis of no height could not be drawn, so an empty chart gets a
  // top of 10.
  if (largest <= 0) return 10;
  // For 37 the power is 10: the steps 10 and 20 are too low and 50 is taken. For 730 the power is
  // 100 and the last step gives 1000.
  const double power = std::pow(10.0, std::floor(std::log10(largest)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= largest) return step * power;
  // Reached only if rounding in log10 left the power a little too small for every step.
  return 10 * power;
}

// Looked up at each use, so the rows hold no pointer to the manager. It can be null, and callers
// check it.
const StatisticsManager* Stats() { return StatisticsManager::Instance(); }

// The best-time row: one finished building at a time, the latest first; a press shows the next.
void AddBestTimeRow(StatisticsWindow& window, const DigManager& site) {
  // Shared by the two functions below: the press advances it and the value reads it. A plain
  // captured int would give each its own copy.
  auto chosen = std::make_shared<std::size_t>(0);
  const engine::Ref<DigManager> siteRef(const_cast<DigManager*>(&site));
  window.AddRow(
      "Best time",
      [chosen, siteRef]() -> std::string {
        const StatisticsManager* s = Stats();
        if (!s || s->Counters().bestSeconds.empty()) return "none finished yet";
        const auto& best = s->Counters().bestSeconds;
        const std::size_t n = best.size();
        // With three entries, presses 0, 1 and 2 show the last, the middle and the first, and
        // press 3 wraps to the last. The remainder is taken against the present size, so the step
        // stays within range when another building is finished.
        auto it = std::prev(best.end(), static_cast<std::ptrdiff_t>(1 + *chosen % n));
        // Keys count from zero, so key 3 reads "Building 4". This name stays when the site is gone
        // or its progression does not reach the key; the range is checked before GetBuilding is
        // called.
        std::string name = "Building " + std::to_string(it->first + 1);
        if (const DigManager* d = siteRef.Get(); d && !d->CurrentProgression().Empty() && it->first <= d->CurrentProgression().MaxLevel())
          name = d->CurrentProgression().GetBuilding(it->first).BuildingName;
        // Rounded to whole seconds before the split, so the seconds part stays below 60: 119.7
        // becomes 120 and shows as "2:00".
        const long long t = std::llround(it->second);
        char time[32];
        std::snprintf(time, sizeof time, "%lld:%02lld", t / 60, t % 60);
        return name + "  " + time + "  (" + std::to_string(*chosen % n + 1) + "/" + std::to_string(n) + ")";
      },
      [chosen] { ++*chosen; });
}

void AddCounterRows(StatisticsWindow& window, const DigManager& site) {
  // The outer function borrows `window` and is used only during this call. The function stored in
  // the row captures just the member pointer, so nothing in it refers to this stack frame.
  const auto counter = [&window](const char* label, double Statistics::*field) {
    window.AddRow(label, [field] { return Stats() ? Amount(Stats()->Counters().*field) : std::string("0"); });
  };
  counter("Gold earned", &Statistics::goldEarned);
  counter("Gold spent", &Statistics::goldSpent);
  counter("Gems earned", &Statistics::gemsEarned);
  counter("Gems spent", &Statistics::gemsSpent);
  counter("Blocks dug", &Statistics::blocksDug);
  counter("Blocks built", &Statistics::blocksBuilt);
  counter("Buildings finished", &Statistics::buildingsFinished);
  AddBestTimeRow(window, site);
  window.AddRow("Time played", [] { return PlayTimeText(Stats() ? Stats()->Counters().secondsPlayed : 0); });
  window.AddRow("Time away", [] { return PlayTimeText(Stats() ? Stats()->Counters().secondsAway : 0); });
  counter("Boxes opened", &Statistics::boxesOpened);
  window.AddRow("Cards", [] { return Stats() ? CardsText(Stats()->Counters()) : std::string(); });
  // Applies to the row added last, so it has to stay directly after the "Cards" row.
  window.LastValue().fontSize = 14;  // the five fit on one row
  counter("Adverts watched", &Statistics::advertsWatched);
  window.AddRow("Account level", [] {
    if (!Stats()) return std::string("0");
    return std::to_string(Stats()->CurrentLevel()) + "  (best " + Amount(Stats()->BestLevel()) + ")";
  });
}

// The counters hear the rooms that know what happened.
void BindCounters(StatisticsManager& stats, engine::Scene& scene, DigManager& site) {
  // The listeners given to Subscribe hold this plain pointer to the very manager they are
  // subscribed through. Those put on the site's own events hold Refs and test them before each
  // use.
  StatisticsManager* s = &stats;
  // Managers are looked up once, here, so they must already be in the scene. One that is absent is
  // passed over, and its events are not counted.
  if (auto* resources = scene.FindObjectOfType<ResourceManager>())
    stats.Subscribe(resources->OnResourceChanged, [s](Resource type, double delta) { s->CountResource(type, delta); });
  stats.Subscribe(BuilderTally::OnBlockPaid, [s](bool built) { s->CountBlock(built); });
  if (auto* boxes = scene.FindObjectOfType<LootBoxManager>()) {
    stats.Subscribe(boxes->OnBoxOpened, [s](int) { s->CountBox(); });
    stats.Subscribe(boxes->OnCardDrawn, [s](int rarity) { s->CountCard(rarity); });
  }
  if (auto* ads = scene.FindObjectOfType<AdManager>())
    stats.Subscribe(ads->OnAdvertResult, [s](ShowResult r) {
      // Other results, such as an advert that was not watched to the end, leave the counter alone.
      if (r == ShowResult::Finished) s->CountAdvert();
    });
  stats.Subscribe(SaveManager::OnReturnToGame, [s](double seconds) { s->CountAway(seconds); });
  const engine::Ref<StatisticsManager> statsRef(&stats);
  const engine::Ref<DigManager> siteRef(&site);
  site.OnComplete.AddSceneListener([statsRef, siteRef] {
    // A skip raises the completion too, with the building not complete.
    if (statsRef && siteRef && siteRef->Completed()) statsRef->CountBuildingFinished(siteRef->BuildID());
  });
  site.OnReset.AddSceneListener([statsRef] {
    if (statsRef) statsRef->CountBuildingStarted();
  });
}

// Portrait: in the row of the options and the store, between the options and the map's button;
// landscape: in the top row after the gold balance, left of the trophies (the bonus offer and the
// income boost fill the left column under the options).
class StatsButtonLayout : public ShapeLayout {
 protected:
  void Lay(bool landscape) override {
    if (auto* rect = Owner().GetComponent<engine::UiRect>()) {
      // In landscape the button spans 297 to 393 from the left edge, 12 units clear of the gold
      // panel, which ends at 285.
      if (landscape)
        rect->Place({0, 1}, {345, -45}, {96, 50});
      else
        rect->Place({0.5f, 1}, {-102, -214}, {88, 52});
    }
  }
};

void CreateStatsButton(SceneObject& hudCanvas, StatisticsWindow& window) {
  SceneObject& o = widgets::Box(hudCanvas, stats_ui::kButton, {1, 1}, {-62, -440}, {96, 64}, kHudPanelColour);
  engine::Label& label = widgets::Text(o, "Label", "Stats", 22, TextAlign::Center, 4);
  label.bold = true;
  o.AddComponent<StatsButtonLayout>();
  const engine::Ref<StatisticsWindow> ref(&window);
  // Holds a Ref and not the window itself, so a press after the window is gone does nothing more
  // than click.
  o.AddComponent<engine::Button>().onClick.AddSceneListener([ref] {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
    if (StatisticsWindow* w = ref.Get()) w->Show();
  });
}

StatisticsWindow& CreateWindow(SceneObject& canvas) {
  SceneObject& root = canvas.CreateChild(stats_ui::kWindow);
  // Starts closed; the button's Show opens it.
  root.SetActive(false);
  root.AddComponent<engine::UiRect>().Stretch();
  auto& window = root.AddComponent<StatisticsWindow>();
  // Created before the panel, so that it is drawn over what lies behind the window but under the
  // panel.
  SceneObject& dim = root.CreateChild("Dim");
  dim.AddComponent<engine::UiRect>().Stretch();
  dim.AddComponent<engine::Image>().colour = {0, 0, 0, 0.5f};
  // Lay replaces this size, and the places of the chart and the rows, on the window's first
  // Update.
  SceneObject& panel = widgets::Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, {500, 800}, kWindowPanelColour);
  window.panel = engine::Ref<engine::UiRect>(panel.GetComponent<engine::UiRect>());
  engine::Label& title = widgets::TextAt(panel, "Title", "Statistics", 34, {0.5f, 1}, {0, -40}, {360, 48});
  title.bold = true;
  title.colour = kTitle;
  SceneObject& close = widgets::Box(panel, stats_ui::kClose, {1, 1}, {-36, -38}, {52, 48}, kQuiet);
  widgets::Text(close, "Label", "X", 26, TextAlign::Center, 4).bold = true;
  const engine::Ref<StatisticsWindow> self(&window);
  close.AddComponent<engine::Button>().onClick.AddSceneListener([self] {
    if (StatisticsWindow* w = self.Get()) w->Hide();
  });
  SceneObject& chartObject = panel.CreateChild(stats_ui::kChart);
  chartObject.AddComponent<engine::UiRect>().Place({0.5f, 0}, {0, 140}, {460, kChartHeight});
  auto& chart = chartObject.AddComponent<engine::LineChart>();
  chart.yTitle = "Gold earned per minute";
  chart.xTitle = "minutes of play";
  window.chart = engine::Ref<engine::LineChart>(&chart);
  return window;
}

}  // namespace

// Rounds once, then picks the unit, so a value near a limit moves up cleanly: 59.6 gives "1 min 00
// s", 125 gives "2 min 05 s" and 3725 gives "1 h 02 min". Negative time counts as zero.
std::string PlayTimeText(double seconds) {
  const long long s = std::llround(std::max(0.0, seconds));
  char text[48];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, s % 3600 / 60);
  else if (s >= 60)
    std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld s", s);
  return text;
}

// --- the window --------------------------------------------------------------------------------

void StatisticsWindow::AddRow(const std::string& label, std::function<std::string()> value,
                              std::function<void()> onPress) {
  // Rows go into the panel when there is one, otherwise straight into the window's own object.
  SceneObject* panelObject = panel ? &panel->Owner() : &Owner();
  // Numbered by the rows already present, so the name has to be made before this row is appended.
  const std::string name = stats_ui::kRowPrefix + std::to_string(rows_.size());
  const bool pressable = static_cast<bool>(onPress);
  SceneObject& row = widgets::Box(*panelObject, name.c_str(), {0.5f, 1}, {0, 0}, {460, 28},
                                  pressable ? kPressable : rows_.size() % 2 == 0 ? kRowShade : Colour::Clear);
  engine::Label& caption = widgets::TextAt(row, "Name", label, 19, {0, 0.5f}, {100, 0}, {184, 28}, TextAlign::Left);
  caption.colour = kName;
  // A ten-letter name such as "Blocks dug" reserves 24 + 105 = 129 units; in a row 460 wide that
  // leaves 321 for the value after the right margin of 10.
  SceneObject& valueObject = row.CreateChild("Value");
  // The value takes what the name leaves (about half the type size a letter).
  valueObject.AddComponent<engine::UiRect>().Stretch(24 + 10.5f * static_cast<float>(label.size()), 0, 10, 0);
  auto& shown = valueObject.AddComponent<engine::Label>();
  shown.fontSize = 19;
  shown.align = TextAlign::Right;
  shown.rich = true;
  shown.bold = true;
  // Only a row given an action becomes a button. The refresh after the action shows its result at
  // once instead of at the next timed refresh.
  if (pressable) {
    const engine::Ref<StatisticsWindow> self(this);
    row.AddComponent<engine::Button>().onClick.AddSceneListener([self, onPress = std::move(onPress)] {
      if (AudioManager* audio = AudioManager::Instance()) audio->Play("Click");
      onPress();
      if (StatisticsWindow* w = self.Get()) w->Refresh();
    });
  }
  rows_.push_back({label, std::move(value), engine::Ref<engine::UiRect>(row.GetComponent<engine::UiRect>()),
                   engine::Ref<engine::Label>(&shown)});
  // The row has no place of its own yet. Clearing the flag makes the next Update lay out all rows
  // again, since the row height depends on how many there are.
  laidOut_ = false;
}

// Needs at least one row: call it after AddRow.
engine::Label& StatisticsWindow::LastValue() { return *rows_.back().shown.Get(); }

// Runs the row's function now instead of reading the label, so the answer is current even while
// the window is closed. The first row with the label wins, and an unknown label gives an empty
// text.
std::string StatisticsWindow::ValueOf(const std::string& label) const {
  for (const Row& r : rows_)
    if (r.label == label && r.value) return r.value();
  return {};
}

void StatisticsWindow::Show() {
  UIWindow::Show();
  // Fills the texts at once; otherwise they would be blank or old until the timer came round.
  Refresh();
}

void StatisticsWindow::Refresh() {
  // Restarts the wait on each call, so a refresh from a press or from opening also puts off the
  // timed one.
  sinceRefresh_ = 0;
  for (Row& r : rows_)
    if (engine::Label* l = r.shown.Get()) l->text = r.value ? r.value() : std::string();
  RefreshChart();
}

void StatisticsWindow::RefreshChart() {
  engine::LineChart* c = chart.Get();
  const StatisticsManager* s = Stats();
  // Without a chart or a manager, what was drawn last stays.
  if (!c || !s) return;
  c->values = s->GoldPerMinute();
  const double largest = c->values.empty() ? 0 : *std::max_element(c->values.begin(), c->values.end());
  // The axis follows the largest value: a best minute of 3700 gives a top of 5000, with the middle
  // label at 2500.
  c->maxValue = RoundTop(largest);
  c->yLabels = {"0", Amount(c->maxValue / 2), Amount(c->maxValue)};
  const auto minutes = static_cast<int>(c->values.size());
  // Fewer than two values give no span to label, so one caption stands alone. Otherwise the labels
  // mark the oldest, middle and newest: 12 values read "-12 min", "-6 min" and "now", and an odd
  // count rounds its half down.
  if (minutes < 2)
    c->xLabels = {minutes == 1 ? "last minute" : "no whole minute yet"};
  else
    c->xLabels = {"-" + std::to_string(minutes) + " min", "-" + std::to_string(minutes / 2) + " min", "now"};
}

void StatisticsWindow::Update() {
  const engine::Canvas* canvas = engine::Ui::CanvasOf(Owner());
  if (canvas) {
    // Shape is judged in canvas units. A square screen counts as portrait.
    const Vec2 size = canvas->CanvasSize(GetInput().ScreenSize());
    const bool landscape = size.x > size.y;
    if (!laidOut_ || landscape != landscape_) Lay(landscape);
  }
  // Unscaled time keeps the figures moving while the game is paused or its speed is changed.
  sinceRefresh_ += GetTime().unscaledDeltaTime;
  if (sinceRefresh_ >= kRefreshSeconds) Refresh();
}

void StatisticsWindow::Lay(bool landscape) {
  laidOut_ = true;
  landscape_ = landscape;
  // At least one, so that the row height below is not divided by zero in a window without rows.
  const float n = static_cast<float>(std::max<std::size_t>(rows_.size(), 1));
  engine::UiRect* p = panel.Get();
  engine::UiRect* chartRect = chart ? chart->Owner().GetComponent<engine::UiRect>() : nullptr;
  if (!p) return;
  if (landscape) {
    // 960 x 540 canvas units: the rows at the left, the chart beside them.
    const float height = 510;
    // Rows shrink only when they would not fit: 14 rows could have 29.3 units each and are held to
    // 28, while 20 rows get 20.5.
    const float rowHeight = std::min(28.0f, (height - kTop - 16) / n);
    p->Place({0.5f, 0.5f}, {0, 0}, {920, height});
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (engine::UiRect* r = rows_[i].rect.Get())
        r->Place({0, 1}, {270, -kTop - rowHeight * (static_cast<float>(i) + 0.5f)}, {500, rowHeight - 2});
    if (chartRect) chartRect->Place({1, 1}, {-195, -kTop - 190}, {350, 370});
    return;
  }
  // 540 x 960: the rows over the chart.
  const float rowHeight = std::min(30.0f, (940 - kTop - kChartHeight - 40) / n);
  const float height = kTop + rowHeight * n + 14 + kChartHeight + 20;
  p->Place({0.5f, 0.5f}, {0, 0}, {500, height});
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (engine::UiRect* r = rows_[i].rect.Get())
      r->Place({0.5f, 1}, {0, -kTop - rowHeight * (static_cast<float>(i) + 0.5f)}, {460, rowHeight - 2});
  // Measured from the panel's bottom: the chart starts 20 above the edge and ends at 256, which
  // leaves 14 between it and the last row.
  if (chartRect) chartRect->Place({0.5f, 0}, {0, 20 + kChartHeight / 2}, {460, kChartHeight});
}

// --- wiring ------------------------------------------------------------------------------------

StatisticsWindow& CreateStatisticsInterface(engine::Scene& scene, const Hud& hud, DigManager& site) {
  // The manager comes first, because the counters are bound to it. `hud.canvas` must be set by
  // now, as the button is built on the HUD while the window gets a canvas of its own.
  StatisticsManager& stats = CreateStatisticsManager(scene);
  BindCounters(stats, scene, site);
  SceneObject& canvas = scene.CreateObject(stats_ui::kCanvas);
  canvas.AddComponent<engine::Canvas>().sortOrder = 3;  // over the HUD and the builders' windows
  StatisticsWindow& window = CreateWindow(canvas);
  AddCounterRows(window, site);
  CreateStatsButton(*hud.canvas, window);
  return window;
}

}  // namespace cobbleton
