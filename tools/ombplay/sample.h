// Writing the sample database into a new file. The tool never writes over
// a file it did not create: an existing file, whatever it holds, is left
// alone.
#pragma once

#include <cstddef>
#include <string>

namespace ombplay {

enum class SampleResult { Written, Exists, Failed };

// count sample players into a new file named as for dump (DOS name or host
// path); the message says what happened in plain words.
SampleResult WriteNewSampleDatabase(const std::string& name, std::size_t count, std::string& message);

}  // namespace ombplay
