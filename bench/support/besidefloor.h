#pragma once
// A benchmark measured beside its floor: the same work done the barest way (raw SQLite, a bare Qt
// view) in the same iteration, so the ratio of the two means the same on a loaded machine.
//
//     void BM_Load(benchmark::State &state)
//     {
//         qv::bench::BesideFloor run(state);
//         for (auto _ : state) {
//             prepare();                       // not timed
//             run.measure([&] { load(); });    // the benchmark's own time
//             run.floor([&] { bareLoad(); });  // the floor's
//         }
//     }
//     BENCHMARK(BM_Load)->UseManualTime();
//
// The benchmark's time is the measured code's; the counters give the floor's mean time per
// iteration ("floor_ms") and the ratio of the two sums ("ratio"). Use UseManualTime(), since only
// the two timed calls count.
#include <benchmark/benchmark.h>

#include <chrono>

namespace qv::bench {

class BesideFloor
{
public:
    explicit BesideFloor(benchmark::State &state) : m_state(state) {}
    BesideFloor(const BesideFloor &) = delete;
    BesideFloor &operator=(const BesideFloor &) = delete;

    ~BesideFloor()
    {
        m_state.counters["floor_ms"] =
            benchmark::Counter(m_floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
        m_state.counters["ratio"] = m_floorSeconds > 0 ? m_measuredSeconds / m_floorSeconds : 0.0;
    }

    // Times the code under test; call once per iteration.
    template <class Work> void measure(Work &&work)
    {
        const double seconds = timed(work);
        m_measuredSeconds += seconds;
        m_state.SetIterationTime(seconds);
    }

    // Times the floor of the same work; call once per iteration.
    template <class Work> void floor(Work &&work) { m_floorSeconds += timed(work); }

private:
    template <class Work> static double timed(Work &work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    benchmark::State &m_state;
    double m_measuredSeconds = 0;
    double m_floorSeconds = 0;
};

} // namespace qv::bench
