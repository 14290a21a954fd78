#include "economy/resource_manager.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/number_format.h"

namespace cobbleton {

const std::array<std::string_view, 83> ResourceManager::suffix = {
    "",   "k",  "m",  "b",  "t",  "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",
    "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "AA", "AB", "AC",
    "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL", "AM", "AN", "AO", "AP", "AQ", "AR", "AS", "AT",
    "AU", "AV", "AW", "AX", "AY", "AZ", "BA", "BB", "BC", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BK",
    "BL", "BM", "BN", "BO", "BP", "BQ", "BR", "BS", "BT", "BU", "BV", "BW", "BX", "BY", "BZ"};

ResourceManager::ResourceManager() {
  for (int i = 0; i < kResourceCount; ++i) resourceAmounts[static_cast<Resource>(i)] = 0;
}

double ResourceManager::GetAmount(Resource type) const {
  auto it = resourceAmounts.find(type);
  return it == resourceAmounts.end() ? 0 : it->second;
}

namespace {

const char* ResourceName(Resource type) { return type == Resource::Gems ? "gems" : "gold"; }

// A balance is a finite number: an infinite or undefined one could never be shown, spent or
// saved again. A change that would break that is a caller's fault; it is logged and ignored.
bool KeepsBalanceFinite(const char* operation, Resource type, double amount, double newBalance) {
  if (std::isfinite(newBalance)) return true;
  engine::Log::Warning(std::string(operation) + ": refused " + engine::FormatDouble(amount) + " " +
                       ResourceName(type) + ", the balance would be " + engine::FormatDouble(newBalance));
  return false;
}

}  // namespace

void ResourceManager::AddResource(Resource type, double amount) {
  double& balance = resourceAmounts[type];
  if (!KeepsBalanceFinite("AddResource", type, amount, balance + amount)) return;
  balance += amount;
  OnResourceChanged.Raise(type, amount);
  OnResourceUpdate.Raise();
}

bool ResourceManager::RemoveResource(Resource type, double amount) {
  double& balance = resourceAmounts[type];
  if (amount > balance) return false;
  if (!KeepsBalanceFinite("RemoveResource", type, amount, balance - amount)) return false;
  balance -= amount;
  OnResourceChanged.Raise(type, -amount);
  OnResourceUpdate.Raise();
  return true;
}

void ResourceManager::SetIncomeMultiplier(float amount) {
  incomeMultiplier = amount;
  OnResourceUpdate.Raise();
}

void ResourceManager::SetPremiumIncomeMultiplier(float amount) {
  premiumIncomeMultiplier = amount;
  OnResourceUpdate.Raise();
}

void ResourceManager::ModifyTemporaryGenerationMultiplier(float amount) {
  temporaryRateMultiplier += amount;
  OnResourceUpdate.Raise();
}

namespace {

ResourceManager::Notation& ChosenNotation() {
  static ResourceManager::Notation notation = ResourceManager::Notation::Short;
  return notation;
}

// Three significant digits times a power of ten; the power a multiple of `step` (1 or 3).
std::string PowerOfTen(double value, int step) {
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  exponent -= ((exponent % step) + step) % step;
  double mantissa = value / std::pow(10.0, exponent);
  const int whole = mantissa >= 100 ? 3 : mantissa >= 10 ? 2 : 1;
  mantissa = engine::RoundTo(mantissa, 3 - whole, engine::Rounding::HalfAwayFromZero);
  // 9.996 rounds to 10: the next power takes over.
  if (mantissa >= std::pow(10.0, step)) {
    mantissa /= std::pow(10.0, step);
    exponent += step;
  }
  return engine::FormatCustom(mantissa, "0.##", engine::Rounding::HalfAwayFromZero) + "e" + std::to_string(exponent);
}

}  // namespace

void ResourceManager::SetNotation(Notation notation) { ChosenNotation() = notation; }
ResourceManager::Notation ResourceManager::CurrentNotation() { return ChosenNotation(); }

std::string ResourceManager::CurrencyToString(double valueToConvert) {
  if (ChosenNotation() != Notation::Short && std::isfinite(valueToConvert) && valueToConvert >= 1000)
    return PowerOfTen(valueToConvert, ChosenNotation() == Notation::Engineering ? 3 : 1);
  double v = valueToConvert;
  std::size_t i = 0;
  while (v >= 1000) {
    v /= 1000;
    ++i;
    // Beyond the last suffix the exponent form of the undivided input takes over.
    if (i == suffix.size()) return engine::FormatExponent(valueToConvert, 2);
  }
  std::string text = engine::FormatCustom(v, i == 0 ? "0" : "0.###", engine::Rounding::HalfAwayFromZero);
  // Four characters at most once there is a point: 1.005k reads 1.00k, 123.456k reads 123k.
  if (text.find('.') != std::string::npos) {
    if (text.size() > 4) text.resize(4);
    if (text.back() == '.') text.pop_back();
  }
  text += suffix[i];
  return text;
}

void ResourceManager::Save(SaveDataWrapper saveData) {
  std::string text;
  for (int i = 0; i < kResourceCount; ++i) {
    if (i > 0) text.push_back(',');
    text += engine::FormatDouble(GetAmount(static_cast<Resource>(i)));
  }
  saveData.Add("resources", text);
}

namespace {

struct LoadedPiece {
  std::string_view text;
  double amount = 0;
};

LoadedPiece ParsePiece(std::string_view piece) {
  double value = 0;
  const char* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, value);
  if (ec != std::errc{} || ptr != end || piece.empty()) {
    throw std::invalid_argument("\"resources\" holds a piece that is not a number: \"" + std::string(piece) + "\"");
  }
  return {piece, value};
}

// The first pieces of "gold,gems", one per currency; throws when one is not a number.
std::vector<LoadedPiece> ParsePieces(std::string_view text) {
  std::vector<LoadedPiece> pieces;
  std::size_t start = 0;
  while (static_cast<int>(pieces.size()) < kResourceCount) {
    const std::size_t comma = text.find(',', start);
    pieces.push_back(ParsePiece(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// No play leaves a balance infinite, undefined or below zero, so such a piece is damage: it is
// refused, and the balance keeps what it had, as for a missing piece.
bool UsableBalance(Resource type, const LoadedPiece& piece, double kept) {
  if (std::isfinite(piece.amount) && piece.amount >= 0) return true;
  engine::Log::Warning("Refused the " + std::string(ResourceName(type)) + " balance \"" +
                       std::string(piece.text) + "\" of \"resources\": not a finite amount of at least 0; kept " +
                       engine::FormatDouble(kept));
  return false;
}

}  // namespace

void ResourceManager::Load(LoadDataWrapper loadedData) {
  if (!loadedData.HasTag("resources")) return;
  const std::string text = loadedData.LoadData<std::string>("resources", "");
  // Every piece is read before any balance changes, so a piece that is not a number leaves
  // all balances alone.
  const std::vector<LoadedPiece> pieces = ParsePieces(text);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto type = static_cast<Resource>(i);
    if (UsableBalance(type, pieces[i], GetAmount(type))) resourceAmounts[type] = pieces[i].amount;
  }
  OnResourceUpdate.Raise();
}

void ResourceManager::LoadDefault() { AddResource(Resource::Gold, 600); }

void ResourceManager::Reset() {
  resourceAmounts[Resource::Gold] = 300;
  OnResourceUpdate.Raise();
}

engine::SceneObject& CreateResourceManager(engine::Scene& scene) {
  engine::SceneObject& obj = scene.CreateObject("ResourceManager");
  obj.AddComponent<ResourceManager>();
  return obj;
}

}  // namespace cobbleton
