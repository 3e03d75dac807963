// The window back end: drawing, fonts, sound and input through SDL2.
namespace pisti {}
