// Start-up care of the three standard descriptors.
#pragma once

namespace mortavel {

// Opens /dev/null on each of descriptors 0, 1 and 2 that the program was
// started without (`mortavel >&-`). Otherwise the first file the run opens
// would take descriptor 1, and the console lines would be written into it.
void open_missing_standard_descriptors();

}  // namespace mortavel
