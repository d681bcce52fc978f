// Placeholder entry point so that this tree builds on its own; the application's start-up replaces it.
int main() { return 0; }
