// The options of a job given by name, as the command line and the page give them: the model to
// compile for and the character set of the texts, each checked with the message of a name not
// known.
#pragma once

#include <string>
#include <string_view>

#include "mapping/ccf_from_csf.h"

namespace carousix::job {

// Sets the model `name` names in `options`; false, after "ERROR: Unknown model ...", for a name
// not known.
[[nodiscard]] bool setModelOption(std::string_view name, mapping::CompileOptions& options);

// Sets the encoding `name` names ("utf-8", "cp1252"); false, after "ERROR: Unknown encoding
// ...", for a name not known.
[[nodiscard]] bool setEncodingOption(std::string_view name, mapping::CompileOptions& options);

// "RC5000, RC5000i, ...": the names a model is given by, in the table's order.
std::string modelNames();

}  // namespace carousix::job
