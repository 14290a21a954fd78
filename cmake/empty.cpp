// Lets a game folder be empty while it is being grown.
