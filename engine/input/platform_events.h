#pragma once
// Turns the window's platform events into input events (see Window::rawEvents).
namespace engine {

// `platformEvent` is a `const SDL_Event*`; events that are not input are ignored.
void FeedPlatformEvent(const void* platformEvent);

}  // namespace engine
