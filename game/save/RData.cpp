// The five saved-record accessors: each method is one read or write of the store.
#include "game/save/RDataLevel.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"

#include <cstdint>
#include <limits>
#include <type_traits>

// SaturatingAdd takes its bounds from int, so they match the limits of a stored record only while
// the two types are the same.
static_assert(std::is_same_v<int, std::int32_t>, "the records are 32-bit integers and the accessors speak int");

namespace {
// The sum held at the ends of the 32-bit range: a wallet or a star count that would
// overflow stays at its largest value instead of turning negative (a huge remote
// note value, a saved value edited by hand). Below the top no bound applies.
int SaturatingAdd(int a, int b) {
    // Added in long long because overflow of int is undefined behaviour. For example 2147483000 +
    // 1000 gives 2147484000, which is above the limit, so 2147483647 is returned.
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
} // namespace

// Reads, adds and writes back; a wallet never saved starts from DefaultMoney. A negative amount
// lowers the balance and nothing stops it at zero: 50 with -80 stores -30, so a caller that spends
// must compare with GetMoneyValue first.
void RDataMoney::MoneyIncrease(int money) {
    _saveStore.SetInt(RData::Money, SaturatingAdd(_saveStore.GetInt(RData::Money, DefaultMoney), money));
}
// Uses the same default as MoneyIncrease, so the balance shown before the first write is the one
// the first change builds on.
int RDataMoney::GetMoneyValue() const { return _saveStore.GetInt(RData::Money, DefaultMoney); }

void RDataStar::StarIncrease(int star) {
    _saveStore.SetInt(RData::Star, SaturatingAdd(_saveStore.GetInt(RData::Star, DefaultStar), star));
}
// Level and stars are separate records; raising one leaves the other as it is.
void RDataStar::StarLevelIncrease(int level) {
    _saveStore.SetInt(RData::Level, SaturatingAdd(_saveStore.GetInt(RData::Level, DefaultLevel), level));
}
int RDataStar::GetStarValue() const { return _saveStore.GetInt(RData::Star, DefaultStar); }
int RDataStar::GetStarLevelValue() const { return _saveStore.GetInt(RData::Level, DefaultLevel); }

// The id follows the prefix in decimal with no separator, so id 42 ends the key in "42". No prefix
// may equal another prefix plus digits, or two records would share a key. Changing this format
// would leave existing saves unread.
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
// Tells a value never written from one that was, which GetOpenValue cannot do when the stored
// value equals DefaultOpen.
bool RDataOpen::HasOpenValue(int instanceId) const { return _saveStore.HasKey(Key(RData::Open, instanceId)); }
// Clearing deletes the key, so only pending zones keep a record. A cleared zone then reads as
// DefaultOpenPending, which has to be false for the two calls to agree.
void RDataOpen::SetOpenPending(bool value, int instanceId) {
    if (value)
        _saveStore.SetBool(Key(RData::OpenPending, instanceId), true);
    else
        _saveStore.DeleteKey(Key(RData::OpenPending, instanceId));
}
bool RDataOpen::GetOpenPending(int instanceId) const {
    return _saveStore.GetBool(Key(RData::OpenPending, instanceId), DefaultOpenPending);
}
// Holds the index of the furnishing chosen in UpgradeRoomManager, 0 or 1.
void RDataOpen::SetOptionOpenValue(int value, int instanceId) {
    _saveStore.SetInt(Key(RData::OptionOpen, instanceId), value);
}
int RDataOpen::GetOptionOpenValue(int instanceId) const {
    return _saveStore.GetInt(Key(RData::OptionOpen, instanceId), DefaultOptionOpen);
}
// UpgradeRoomManager writes false here when it makes the offer, so a stored false marks a room
// already offered.
void RDataOpen::SetOptionRoomUpgradeDone(bool value, int instanceId) {
    _saveStore.SetBool(Key(RData::OptionOpenDone, instanceId), value);
}
bool RDataOpen::GetOptionRoomUpgradeDone(int instanceId) const {
    return _saveStore.GetBool(Key(RData::OptionOpenDone, instanceId), DefaultOptionOpenDone);
}

int RDataMission::GetMissionValue() const { return _saveStore.GetInt(RData::Mission, DefaultMission); }
// Takes no value: it moves on by exactly one from the saved mission, or from DefaultMission when
// none is saved.
void RDataMission::SetMissionValue() { _saveStore.SetInt(RData::Mission, SaturatingAdd(GetMissionValue(), 1)); }
// Shared by the getter and the setter so both build the same key for an event.
std::string RDataMission::DoneAheadKey(std::string_view event) { return std::string(RData::DoneAhead).append(event); }
int RDataMission::GetDoneAhead(std::string_view event) const {
    return _saveStore.GetInt(DoneAheadKey(event), DefaultDoneAhead);
}
// Replaces the count; a caller that wants to add must read GetDoneAhead first.
void RDataMission::SetDoneAhead(std::string_view event, int count) { _saveStore.SetInt(DoneAheadKey(event), count); }

void RDataLevel::SetLevelIndex(int levelIndex) { _saveStore.SetInt(RData::LevelIndex, levelIndex); }
int RDataLevel::GetLevelIndex() const { return _saveStore.GetInt(RData::LevelIndex, DefaultLevelIndex); }
void RDataLevel::SetLevelList(const std::vector<int>& levelList) { _saveStore.SetIntList(RData::LevelList, levelList); }
// With no saved list the result is empty, so callers must be ready for a list without elements.
std::vector<int> RDataLevel::GetLevelList() const { return _saveStore.GetIntList(RData::LevelList, {}); }
