#pragma once
#include <iosfwd>
#include <string>
#include <vector>

class RunWatch;
class World;

// The rows of `clinic sim --timeline FILE.csv`: one per simulated ten seconds, with what
// the scene shows then (money, stars, zones, the queue, patients, dirty rooms, loose
// notes) and what happened in the ten seconds (zones opened, the longest wait at the
// desk, the staff's busy shares). `clinic balance` reads the files back.
class SimTimeline {
public:
    static constexpr double RowSeconds = 10.0;      // simulated seconds between two rows
    static constexpr double HalfFrame = 0.5 / 60.0; // slack for a clock that sums frames

    // Whether a row is due at this point of the run (seconds of frames since its start,
    // over every session; game time stands still under a full-screen ad, these do not).
    [[nodiscard]] bool Due(double runSeconds) const { return runSeconds + HalfFrame >= _nextRow; }
    // Takes the row for runSeconds; interstitials: shown since the start of the run.
    void Sample(World& world, RunWatch& watch, double runSeconds, long interstitials);

    // The column names, in file order.
    [[nodiscard]] static const std::vector<std::string>& Columns();
    void Write(std::ostream& out) const;
    [[nodiscard]] size_t Rows() const { return _rows.size(); }

private:
    std::vector<std::vector<std::string>> _rows;
    double _nextRow = RowSeconds;
    size_t _zonesSeen = 0; // openings of the watch already written
};
