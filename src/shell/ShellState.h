#pragma once

namespace pisti {

// Class-level fields of this subsystem's components that live for the whole run.
struct ShellState {};

}  // namespace pisti
