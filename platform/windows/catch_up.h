#pragma once

// Inside the platform layer: what was held back while a handler worked, done once the
// handlers have returned.

// Does what was held back, in the order the events came in kind: resizes, activations, queued
// messages (closes and commands among them, in the order they came), then painting.
void RunCatchUp();
