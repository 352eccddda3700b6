#pragma once

#include "tools/demo-site/StartMoment.h"

#include <filesystem>

namespace demosite_testing {

// A data folder with seven posts over four days and one picture. Listing order: the
// sticky 3, then 6 and 5 of the start day, 7 and 4 of the day before (same time: the
// later entry counts as newer), 2, then 1. Post 2 has the picture "regatta".
void writeFixtureData(const std::filesystem::path& folder);

// Noon of 1 March 2024, so that the day before is the leap day.
demosite::StartMoment fixtureStart();

} // namespace demosite_testing
