// A level drawing with SDL itself.
  #  include <SDL.h>
