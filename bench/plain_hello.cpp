// The yardstick of a command's start: a plain C++ program that prints one line.
#include <iostream>

int main() { std::cout << "hello\n"; }
