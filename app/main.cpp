// Korvalin's executable; the options are filled in as the game grows.
int main() { return 0; }
