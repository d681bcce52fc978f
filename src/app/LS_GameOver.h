#pragma once
#include "app/KesScene.h"

class TKesGameOverScene : public TKesBlankScene {};
