// The figures the benchmarks measure, gathered for the one table printed at
// the end of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string measure;
  std::string ours;
  std::string peer;  // empty when there is none
  std::string goal;
  std::optional<bool> met;  // nullopt: not measured
  std::string note;
};

void Report(Figure figure);
const std::vector<Figure>& Figures();

// Details printed before the table (the bytes of each screen, say).
void Detail(const std::string& line);
const std::vector<std::string>& Details();

std::string Format(double value, int decimals);

// A timed run of the growth benchmarks: milliseconds per iteration.
void GrowthRun(const std::string& name, std::int64_t records, double msPerIteration);

}  // namespace bench
