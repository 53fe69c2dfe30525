// The program's version and where its authors are found, as the banner and the Credits and
// Alphabet panels show them. The build writes them from the project's settings.
#pragma once

namespace carousix::version {

// The four numbers of the project's version joined by dots, such as 1.1.0.1.
extern const char kProgramVersion[];
extern const char kContactEmail[];
extern const char kHomePage[];
extern const char kUpdatesSite[];

}  // namespace carousix::version
