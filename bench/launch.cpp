// game-host launched as a whole process, as the README's run command starts it. BM_LaunchHeadless:
// headless, three frames of the game, then waited for (process start, library loading, the game's launch,
// the frames, the exit). BM_StartOnly: --help, i.e. the process started with its libraries loaded and
// ended, with no game. Program paths given after the benchmark flags are each timed, one beside the
// other (an older build's game-host, say); without any, the game-host built here.
//
//   bench_launch --benchmark_repetitions=10 build/host/game-host/game-host /tmp/old/host/game-host/game-host
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

/// Runs `program` with `arguments` to its end, once an iteration.
void spawnAndWait(benchmark::State& state, const std::string& program, std::vector<std::string> args) {
    // Its output goes nowhere; the run's own folder is the fresh one game-host makes and removes.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            break;
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((program + " did not end well").c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.SetLabel(program);
}

void BM_LaunchHeadless(benchmark::State& state, const std::string& program) {
    spawnAndWait(state, program, {"--seconds", "0.05"});
}

void BM_StartOnly(benchmark::State& state, const std::string& program) { spawnAndWait(state, program, {"--help"}); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> programs(argv + 1, argv + argc);
    if (programs.empty()) programs.push_back(GAME_HOST);
    for (size_t i = 0; i < programs.size(); ++i) {
        benchmark::RegisterBenchmark(("BM_LaunchHeadless/" + std::to_string(i)).c_str(), BM_LaunchHeadless, programs[i])
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_StartOnly/" + std::to_string(i)).c_str(), BM_StartOnly, programs[i])
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
