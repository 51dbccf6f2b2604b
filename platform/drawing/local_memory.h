#pragma once

// Inside the platform layer: LocalAlloc blocks, counted for the leak counts of the test seams.

// Blocks LocalAlloc gave that LocalFree has not taken back.
int LiveLocalBlocks();
