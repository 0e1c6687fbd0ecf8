#pragma once

// `vemo_bench --round-robin [--rounds=N] [--seconds=S] [--baseline=PATH] [--filter=TEXT]`
// times every case in turn, round after round, each measurement in a process of its own:
// this build, then the baseline build at PATH (another vemo_bench), and once a round the
// peer reverb. Shared machines drift, so only figures of one interleaved run are compared.
// Prints best and median per case and the ratio of the medians to the baseline.
// A baseline of another tree is built there with this bench/ folder and
// tests/support/RenderScenarios.h copied in, so that it answers --measure=NAME.
namespace RoundRobin
{
int run (int argc, char** argv);
} // namespace RoundRobin
