// The wide integers of the programs: sums and products of 64-bit sizes that can pass the 64-bit
// range (a capacity times a disc count, the total of a long list) are taken in 128 bits.
#pragma once

__extension__ typedef __int128 ko_wide;
__extension__ typedef unsigned __int128 ko_uwide;
