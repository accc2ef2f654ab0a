// make_game DESCRIPTION FOLDER: builds the game that the description file
// describes into the folder (see testing/game_builder.h for the format).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "testing/game_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_game DESCRIPTION FOLDER\n";
    return 2;
  }
  const std::string descriptionPath = argv[1];
  std::ifstream in(descriptionPath, std::ios::binary);
  if (!in) {
    std::cerr << "make_game: cannot read " << descriptionPath << "\n";
    return 1;
  }
  std::ostringstream description;
  description << in.rdbuf();
  try {
    veldrank::BuildGame(description.str(), argv[2]);
  } catch (const veldrank::DescriptionError& error) {
    std::cerr << "make_game: " << descriptionPath << ": " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "make_game: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
