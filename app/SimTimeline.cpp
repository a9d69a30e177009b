/*
 * Builds the timeline's CSV rows and keeps them in memory until they are written out. Sample reads
 * money and stars from the save store, the open zones through SimReport and the rest from
 * RunWatch, and stores the row as finished text; Write puts out the header and then the rows as
 * they stand. Cells carry no names, so their order in Sample must match Columns. Each Sample also
 * moves on the row clock that Due tests and the count of zone openings already reported.
 */
#include "app/SimTimeline.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/SimReport.h"
#include "bot/RunWatch.h"
#include "engine/core/World.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataStar.h"
#include "platform/ISaveStore.h"

namespace {

std::string Fixed(double value, int decimals) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << value;
    return s.str();
}

// A staff kind nobody was hired for leaves its cell empty: idle and absent are not the same.
std::string ShareCell(const std::optional<double>& share) { return share ? Fixed(*share, 3) : std::string(); }

// Zone labels are our own ("Room #4"), but a designer may name a zone with a comma or quote.
std::string CsvCell(const std::string& text) {
    // A quote inside a quoted cell is doubled: Room "A", left becomes "Room ""A"", left".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

const std::vector<std::string>& SimTimeline::Columns() {
    static const std::vector<std::string> columns = {
        "seconds",           "money",           "stars",       "zones_open",  "zones_opened",      "queue_length",
        "reception_wait",    "patients_inside", "dirty_rooms", "loose_notes", "emergency_waiting", "interstitials",
        "receptionist_busy", "cleaners_busy",   "waiter_busy"};
    return columns;
}

void SimTimeline::Sample(World& world, RunWatch& watch, double runSeconds, long interstitials) {
    // Steps from the planned time, not from runSeconds, so a late row does not shift the ones
    // after it: if the row due at 10 is taken at 10.2, the next is still due at 20.
    _nextRow += RowSeconds;
    ISaveStore* store = world.Service<ISaveStore>();
    const int money = store ? RDataMoney(*store).GetMoneyValue() : 0;
    const int stars = store ? RDataStar(*store).GetStarValue() : 0;
    const int zonesOpen = SimReport::CountZones(world).first;
    std::string opened;
    const auto& openings = watch.ZonesOpened();
    // _zonesSeen carries over between rows, so an opening is reported once. Names are joined with
    // semicolons, which need no quoting in a comma-separated file.
    for (; _zonesSeen < openings.size(); ++_zonesSeen)
        opened += (opened.empty() ? "" : ";") + openings[_zonesSeen].name;
    const RunWatch::StaffShares staff = watch.TakeStaffShares();
    _rows.push_back({Fixed(std::round(runSeconds), 0), std::to_string(money), std::to_string(stars),
                     std::to_string(zonesOpen), CsvCell(opened), std::to_string(watch.QueueLength()),
                     Fixed(watch.TakeLongestReceptionWait(), 1), std::to_string(watch.PatientsInside()),
                     std::to_string(watch.DirtyRooms()), std::to_string(watch.LooseNotes()),
                     std::to_string(watch.EmergencyWaiting()), std::to_string(interstitials),
                     ShareCell(staff.receptionist), ShareCell(staff.cleaners), ShareCell(staff.waiter)});
}

void SimTimeline::Write(std::ostream& out) const {
    const auto& columns = Columns();
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i];
    out << "\n";
    for (const auto& row : _rows) {
        for (size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << row[i];
        out << "\n";
    }
}
