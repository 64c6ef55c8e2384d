#pragma once
// Every action of the engine in one include.
#include "engine/core/Action.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionFollow.h"
#include "engine/core/ActionManager.h"
#include "engine/core/ActionProgress.h"
#include "engine/core/ActionTween.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animation.h"
