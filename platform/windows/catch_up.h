#pragma once

// Inside the platform layer: what was held back while a handler worked, done once the
// handlers have returned.

// Does what was held back, in the order the events came in kind: resizes, activations,
// closes, queued messages, then painting.
void RunCatchUp();
