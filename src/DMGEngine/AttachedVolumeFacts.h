#pragma once

#include "DMGEngine/Finder/AliasRecord.h"

namespace vantle::DMGBuilder {

// The catalog ids and dates of items on a volume our disk-image tool has attached. Linux cannot
// mount HFS+, so an attached volume is extracted into its mount point, and the ids and dates the
// image stores are kept in the extraction's record, not in the Linux files: inode numbers and
// Linux birth times would name items the finished image does not hold.
finder::AliasRecord::FactsSource attachedVolumeFacts();

} // namespace vantle::DMGBuilder
