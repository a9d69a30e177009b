/*
 * Asks the drop manager for one burst, all in a single frame, whose notes do not collect
 * themselves.
 */
#include "game/economy/DropExample.h"

#include "game/economy/DropManager.h"

void DropExample::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &DropExample::Construct); }

void DropExample::Drop() {
    if (_dropManager) _dropManager->SpawnMoney(position, count, false, false);
}
