#pragma once
#include "app/KesScene.h"

class TKesNameScene : public TKesBlankScene {};
