// Sine and cosine in whole degrees, as fixed-point tables.
#pragma once
#include <cstdint>

namespace mesh3d {

// Entries 0..360 (both ends): Fix(sin(i*pi/180)) and Fix(cos(i*pi/180)).
extern int32_t SinTable[361];
extern int32_t CosTable[361];

// Fills both tables. Called each time a view of a mesh begins.
void BuildTrigTables();

// The table entry for any angle in degrees: the angle modulo 360 (0..359).
int16_t TableIndex(int16_t angle);

}  // namespace mesh3d
