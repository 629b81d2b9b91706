#include "DspEngine.h"
