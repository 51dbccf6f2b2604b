#pragma once

// Inside the platform layer: while a handler works, PeekMessage lets Qt run its queue now and
// then, with input held back, so that the user watches the drawing.

// Called at every PeekMessage and GetQueueStatus: reads the clock only every so many calls, and
// refreshes at most about 60 times a second.
void RefreshIfDue();
