// Linked with every object of the module and without the host application: the link fails
// when a module file reaches past the host interfaces into the host's own code.
int main() {
    return 0;
}
