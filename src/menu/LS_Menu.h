#pragma once
#include "app/KesScene.h"

class TKesMenuScene : public TKesBlankScene {};
