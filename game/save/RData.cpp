// The five saved-record accessors: each method is one read or write of the store.
#include "game/save/RDataLevel.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"

#include <cstdint>
#include <type_traits>

static_assert(std::is_same_v<int, std::int32_t>, "the records are 32-bit integers and the accessors speak int");

namespace {
// The sum as the 32-bit records have always wrapped: no bound, and no undefined
// behaviour at the ends of the range either.
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
} // namespace

void RDataMoney::MoneyIncrease(int money) {
    _saveStore.SetInt(RData::Money, WrappingAdd(_saveStore.GetInt(RData::Money, DefaultMoney), money));
}
int RDataMoney::GetMoneyValue() const { return _saveStore.GetInt(RData::Money, DefaultMoney); }

void RDataStar::StarIncrease(int star) {
    _saveStore.SetInt(RData::Star, WrappingAdd(_saveStore.GetInt(RData::Star, DefaultStar), star));
}
void RDataStar::StarLevelIncrease(int level) {
    _saveStore.SetInt(RData::Level, WrappingAdd(_saveStore.GetInt(RData::Level, DefaultLevel), level));
}
int RDataStar::GetStarValue() const { return _saveStore.GetInt(RData::Star, DefaultStar); }
int RDataStar::GetStarLevelValue() const { return _saveStore.GetInt(RData::Level, DefaultLevel); }

std::string RDataOpen::Key(std::string_view prefix, int instanceId) {
    return std::string(prefix) + std::to_string(instanceId);
}
void RDataOpen::SetOpenValue(int value, int instanceId) { _saveStore.SetInt(Key(RData::Open, instanceId), value); }
int RDataOpen::GetOpenValue(int instanceId) const {
    return _saveStore.GetInt(Key(RData::Open, instanceId), DefaultOpen);
}
void RDataOpen::SetOpenDone(bool value, int instanceId) { _saveStore.SetBool(Key(RData::OpenDone, instanceId), value); }
bool RDataOpen::GetOpenDone(int instanceId) const {
    return _saveStore.GetBool(Key(RData::OpenDone, instanceId), DefaultOpenDone);
}
void RDataOpen::SetOptionOpenValue(int value, int instanceId) {
    _saveStore.SetInt(Key(RData::OptionOpen, instanceId), value);
}
int RDataOpen::GetOptionOpenValue(int instanceId) const {
    return _saveStore.GetInt(Key(RData::OptionOpen, instanceId), DefaultOptionOpen);
}
void RDataOpen::SetOptionRoomUpgradeDone(bool value, int instanceId) {
    _saveStore.SetBool(Key(RData::OptionOpenDone, instanceId), value);
}
bool RDataOpen::GetOptionRoomUpgradeDone(int instanceId) const {
    return _saveStore.GetBool(Key(RData::OptionOpenDone, instanceId), DefaultOptionOpenDone);
}

int RDataMission::GetMissionValue() const { return _saveStore.GetInt(RData::Mission, DefaultMission); }
void RDataMission::SetMissionValue() { _saveStore.SetInt(RData::Mission, WrappingAdd(GetMissionValue(), 1)); }

void RDataLevel::SetLevelIndex(int levelIndex) { _saveStore.SetInt(RData::LevelIndex, levelIndex); }
int RDataLevel::GetLevelIndex() const { return _saveStore.GetInt(RData::LevelIndex, DefaultLevelIndex); }
void RDataLevel::SetLevelList(const std::vector<int>& levelList) { _saveStore.SetIntList(RData::LevelList, levelList); }
std::vector<int> RDataLevel::GetLevelList() const { return _saveStore.GetIntList(RData::LevelList, {}); }
