// Micro-benchmarks of the conversion's routines, each beside a baseline in the same binary: a
// plain copy of the same 118-byte entries. After the runs, each benchmark's time is printed as
// a ratio to its baseline, which says more across machines than a time alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "convert/convert_entry.h"
#include "support/date_picture.h"
#include "support/text.h"

namespace {

void PutText(PhoneEntry4x& e, std::size_t offset, std::uint8_t length, const char* chars) {
  e.bytes[offset] = length;
  std::memcpy(e.bytes + offset + 1, chars, std::strlen(chars));
}

// An entry like those of a real phonebook.
PhoneEntry4x RealisticEntry() {
  PhoneEntry4x e{};
  PutText(e, 0, 23, "Alder Lane Reading Room");
  PutText(e, 30, 8, "555-0101");
  e.bytes[50] = 0x60;
  e.bytes[51] = 0x09;
  PutText(e, 57, 4, "main");
  PutText(e, 70, 8, "12/25/89");
  PutText(e, 87, 8, "Riverton");
  return e;
}

// The most work an entry can ask for: texts longer than their fields, all blanks but the
// middle, and a date whose separator is a field letter, read in hexadecimal with signs.
PhoneEntry4x AdversarialEntry() {
  PhoneEntry4x e{};
  std::memset(e.bytes, ' ', EntrySize);
  e.bytes[0] = 255;
  e.bytes[14] = 'x';
  e.bytes[30] = 255;
  e.bytes[57] = 255;
  e.bytes[87] = 255;
  e.bytes[94] = 'x';
  PutText(e, 70, 8, "-$dd$d+$");
  return e;
}

PhoneEntry4x table[EntryCount];
PhoneEntry4x copy_table[EntryCount];
PhoneEntry42 new_table[EntryCount];

void BM_PlainCopyOfEntry(benchmark::State& state) {
  PhoneEntry4x source = RealisticEntry();
  PhoneEntry4x target;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source);
    std::memcpy(target.bytes, source.bytes, EntrySize);
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_PlainCopyOfEntry);

void ConvertOne(benchmark::State& state, const PhoneEntry4x& source) {
  SetStartDate(2026, 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(source);
    PhoneEntry42 target{};
    ConvertEntry(source, target);
    benchmark::DoNotOptimize(target);
  }
}
void BM_ConvertEntryRealistic(benchmark::State& state) {
  ConvertOne(state, RealisticEntry());
}
void BM_ConvertEntryAdversarial(benchmark::State& state) {
  ConvertOne(state, AdversarialEntry());
}
BENCHMARK(BM_ConvertEntryRealistic);
BENCHMARK(BM_ConvertEntryAdversarial);

void BM_DayNumberFromText(benchmark::State& state) {
  SetStartDate(2026, 12);
  const PictureText picture = MakeCountedString<20>("mm/dd/yy");
  const PictureText text = MakeCountedString<20>("12/25/89");
  for (auto _ : state) {
    benchmark::DoNotOptimize(picture);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(DayNumberFromText(picture, text));
  }
}
BENCHMARK(BM_DayNumberFromText);

void BM_StripBlanks(benchmark::State& state) {
  const CountedString<27> text = MakeCountedString<27>("   Alder Lane Reading Room ");
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StripBlanks(text));
  }
}
BENCHMARK(BM_StripBlanks);

void BM_UpperText(benchmark::State& state) {
  const Text255 name = MakeText("/home/user/comm/phone.fon");
  for (auto _ : state) {
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(UpperText(name));
  }
}
BENCHMARK(BM_UpperText);

void BM_PlainCopyOfTable(benchmark::State& state) {
  for (auto& e : table) e = RealisticEntry();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table);
    for (std::size_t i = 0; i < EntryCount; ++i)
      std::memcpy(copy_table[i].bytes, table[i].bytes, EntrySize);
    benchmark::DoNotOptimize(copy_table);
  }
}
BENCHMARK(BM_PlainCopyOfTable);

void BM_ConvertTable(benchmark::State& state) {
  SetStartDate(2026, 12);
  for (std::size_t i = 0; i < EntryCount; ++i)
    table[i] = i % 8 == 7 ? AdversarialEntry() : RealisticEntry();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table);
    for (std::size_t i = 0; i < EntryCount; ++i) {
      std::memset(new_table[i].bytes, 0, EntrySize);
      ConvertEntry(table[i], new_table[i]);
    }
    benchmark::DoNotOptimize(new_table);
  }
}
BENCHMARK(BM_ConvertTable);

// Collects each benchmark's time per iteration, to print the ratios after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nRatio to the plain copy of the same entries:\n");
    const char* single[] = {"BM_ConvertEntryRealistic", "BM_ConvertEntryAdversarial",
                            "BM_DayNumberFromText", "BM_StripBlanks", "BM_UpperText"};
    for (const char* name : single) Print(name, "BM_PlainCopyOfEntry");
    Print("BM_ConvertTable", "BM_PlainCopyOfTable");
  }

 private:
  void Print(const std::string& name, const std::string& baseline) const {
    auto a = times_.find(name), b = times_.find(baseline);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("  %-28s %7.1fx %s\n", name.c_str(), a->second / b->second, baseline.c_str());
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
