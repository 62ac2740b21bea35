// The one time budget of deal's searches and solvers: a wall clock read through a function (so
// tests can hold it still), counted in 32-bit milliseconds that may wrap round, with nested shares
// of what is left; and a count of steps for work that must not depend on the clock, which also
// reads the clock now and then. A budget is a value: copying it shares its start and its limit.
#pragma once

#include <cstdint>

class time_budget {
  public:
    // No limit: never ends, and reads no clock.
    time_budget() = default;
    // `limit_ms` from `start_ms` on `clock_ms`; a limit of 0 is none, a negative one is over at
    // once.
    time_budget(int32_t (*clock_ms)(), int32_t start_ms, int32_t limit_ms)
        : clock_ms(clock_ms), start_ms(start_ms), limit_ms(limit_ms) {}
    // `limit_ms` from now on.
    static time_budget starting_now(int32_t (*clock_ms)(), int32_t limit_ms) {
        return clock_ms == nullptr ? time_budget() : time_budget(clock_ms, clock_ms(), limit_ms);
    }

    bool limited() const { return limit_ms != 0 && clock_ms != nullptr; }
    int32_t limit() const { return limit_ms; }

    // Milliseconds since the start, wrapping like the clock itself rather than overflowing.
    int32_t elapsed_ms() const {
        return static_cast<int32_t>(static_cast<uint32_t>(clock_ms()) -
                                    static_cast<uint32_t>(start_ms));
    }

    // True once the limit has passed; never without one.
    bool ended() const { return limited() && elapsed_ms() > limit_ms; }

    // The budget of a phase that may take `taken` of `parts` of the time left now (one, unless
    // said), so that the phases after it always get the rest. No limit stays no limit; a spent
    // one leaves 1 ms.
    time_budget share_of_left(int32_t parts, int32_t taken = 1) const {
        if (!limited())
            return *this;
        const int32_t used = elapsed_ms();
        const int32_t limit =
            used >= limit_ms
                ? 1
                : used + static_cast<int32_t>(int64_t(limit_ms - used) * taken / parts);
        return time_budget(clock_ms, start_ms, limit);
    }

    // The same budget ending `ms` earlier, to keep that much for the work after it; at least
    // 1 ms. No limit stays no limit.
    time_budget ending_earlier(int32_t ms) const {
        if (!limited() || limit_ms < 0)
            return *this;
        return time_budget(clock_ms, start_ms, limit_ms > ms ? limit_ms - ms : 1);
    }

  private:
    int32_t (*clock_ms)() = nullptr;
    int32_t start_ms = 0;
    int32_t limit_ms = 0;
};

// A count of steps, so that the same input always does the same work, ended early only by the
// clock of its time budget, which it reads once every `clock_period` steps taken.
class step_budget {
  public:
    step_budget(uint64_t steps, const time_budget& time, uint32_t clock_period = 4096)
        : left_steps(steps), time(time), clock_period(clock_period) {}

    // Takes `cost` steps. False, with no steps left from then on, when fewer than that are left
    // or the clock has ended the budget.
    bool take(uint64_t cost = 1) {
        if (left_steps < cost) {
            exhaust();
            return false;
        }
        left_steps -= cost;
        if (++taken % clock_period == 0 && time.ended()) {
            exhaust();
            return false;
        }
        return true;
    }

    bool spent() const { return spent_out; }
    uint64_t left() const { return left_steps; }
    const time_budget& clock() const { return time; }

    // No steps left, as if they had run out.
    void exhaust() {
        left_steps = 0;
        spent_out = true;
    }

  private:
    uint64_t left_steps;
    time_budget time;
    uint32_t clock_period;
    uint64_t taken = 0;
    bool spent_out = false;
};
