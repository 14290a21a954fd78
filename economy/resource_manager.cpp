#include "economy/resource_manager.h"

#include <charconv>
#include <stdexcept>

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

void ResourceManager::AddResource(Resource type, double amount) {
  resourceAmounts[type] += amount;
  OnResourceUpdate.Raise();
}

bool ResourceManager::RemoveResource(Resource type, double amount) {
  double& balance = resourceAmounts[type];
  if (amount > balance) return false;
  balance -= amount;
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

std::string ResourceManager::CurrencyToString(double valueToConvert) {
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

double ParseAmount(std::string_view piece) {
  double value = 0;
  const char* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, value);
  if (ec != std::errc{} || ptr != end || piece.empty()) {
    throw std::invalid_argument("\"resources\" holds a piece that is not a number: \"" + std::string(piece) + "\"");
  }
  return value;
}

}  // namespace

void ResourceManager::Load(LoadDataWrapper loadedData) {
  if (!loadedData.HasTag("resources")) return;
  const std::string text = loadedData.LoadData<std::string>("resources", "");
  // Every piece is read before any balance changes, so a bad save leaves the balances alone.
  std::array<double, kResourceCount> amounts{};
  int count = 0;
  std::size_t start = 0;
  while (count < kResourceCount) {
    const std::size_t comma = text.find(',', start);
    const std::string_view piece =
        std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    amounts[static_cast<std::size_t>(count++)] = ParseAmount(piece);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (int i = 0; i < count; ++i) resourceAmounts[static_cast<Resource>(i)] = amounts[static_cast<std::size_t>(i)];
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
