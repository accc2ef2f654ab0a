#include "context/batch_context.h"

#include "platform/dos_path.h"

namespace veldrank {

void BatchContext::UseGameDirectory(std::string_view directory) {
  gameDirectory = WithBackslash(directory);
  thirdPartyPath = gameDirectory + "3RDPARTY.DAT";
  playerPath = gameDirectory + "PLAYER.DAT";
  bardPath = gameDirectory + "MARBARD.DAT";
  marriagePath = gameDirectory + "MARRAGE.DAT";
}

}  // namespace veldrank
