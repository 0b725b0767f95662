/* The reference for a program's start: a C program that only returns (bench/start.py). */
int main(void) {
    return 0;
}
