#pragma once
#include "game/KesScene.h"

class TKesGameOverScene : public TKesBlankScene {};
