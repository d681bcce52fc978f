#pragma once
#include "app/KesScene.h"

class TKesDebugScene : public TKesBlankScene {};
