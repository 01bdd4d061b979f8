#pragma once

#include "Tools/hdiutil/CommandLine.h"

namespace vantle::hdiutil::Commands {

// Each runs one verb and returns the exit status; failures throw CommandError, UsageError
// or platform::udif::UDIFError.
int create(const CreateArguments& arguments);
int attach(const AttachArguments& arguments);
int detach(const DetachArguments& arguments);
int convert(const ConvertArguments& arguments);
int verify(const VerifyArguments& arguments);
int imageInfo(const ImageInfoArguments& arguments);

} // namespace vantle::hdiutil::Commands
