#pragma once
// The clock of a game day: the day part (forenoon, noon, afternoon, night) and the game time spent in it,
// stored in the user defaults store ("CurrentTime", "CurrentTimeType") so that it survives a restart.
// The day pass of the game state resets it to the forenoon with time 0. The lengths of the parts come
// from "GameData/Times.csv" (rows "TimeTypeForenoon", "TimeTypeAfternoon", "TimeTypeNight"); the noon
// has no row and lasts 0, so the forenoon runs straight on into the afternoon. The night never ends:
// its time keeps growing until the next day pass.
//
// The clock can tick on a repeating engine timer (start(), pause()): each tick adds a quarter of a
// game-time unit, and one unit takes "GameTimeToRealTime" seconds (config.csv).
#include "Framework/Singleton.h"
#include "engine/core/Ref.h"

class GameDayService : public engine::Ref {
public:
    enum TimeType : int {
        TimeTypeForenoon = 0,
        TimeTypeNoon = 1,
        TimeTypeAfternoon = 2,
        TimeTypeNight = 3,
    };

    /// Reads the stored clock.
    GameDayService();
    /// Saves the clock once more.
    ~GameDayService() override;

    /// Reads both stored values. A stored part past the night is read as the night, one before the
    /// forenoon as the forenoon, and a time that is not a number as 0 (each with a log line).
    void loadTime();
    /// Writes both values and flushes.
    void saveTime();
    /// Forenoon, time 0, saved.
    void reset();

    /// The length of a part: its Times row, 0 for the noon and for a part without a row.
    float getTimeOfTimeType(TimeType type);
    float getTimeOfCurrentTimeType();
    /// Moves time that overflows the current part on to the later ones; false when it ends in the night
    /// with its time past the night's length.
    bool checkTime();
    /// Adds game time, moves on through the parts it fills, saves; true when the part changed. A time
    /// that is not a finite number is refused (log line, nothing changes).
    bool passTime(float dt);

    /// Starts the timer, or resumes it when it was paused.
    void start();
    /// Pauses the timer.
    void pause();
    /// The timer's tick: a quarter of a game-time unit, whatever the elapsed time.
    void scheduleCallback(float elapsed);

    float getCurrentTime() const { return currentTime; }
    TimeType getCurrentTimeType() const { return currentTimeType; }

    /// Game time spent in the current part; read directly by the town map's clock.
    float currentTime = 0.f;
    /// The current part; read directly by the town map's clock.
    TimeType currentTimeType = TimeTypeForenoon;
};
