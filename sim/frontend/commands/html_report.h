// The report of a run as one HTML page a person opens: the totals, a row per script (status, unit
// time, wall time, tags) and, for each script that did not pass, its failures with their step,
// file and line, the debug lines of the step, and the pictures its checks left (expected, found
// and their difference side by side, with a button that flips between expected and found), with
// links to its trace and its artifacts. The page is written from a JUnit report, so that the
// shards' reports merge into one page as they merge into one JUnit file; the pictures are put into
// the page itself, which needs nothing else to be shown, from file:// and with no network.
#pragma once

#include <filesystem>
#include <string>

namespace unitsim {

// Writes FOLDER/index.html from `junit` (the text of a JUnit report of `run` or of junit-merge),
// whose attachments are named within `artifacts`. An error text, or empty.
std::string WriteHtmlReport(const std::filesystem::path& folder, const std::string& junit,
                            const std::filesystem::path& artifacts);

}  // namespace unitsim
